// fontconfig, which cairo asks for the text font, keeps its parsed configuration and font
// patterns for the life of the process; LeakSanitizer reports them at exit. Those blocks are
// not ours to free, so allocations made inside fontconfig are left out of the leak report.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
