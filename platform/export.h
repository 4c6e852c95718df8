// Marks the plain C functions that a Dorn shared library exports; everything else stays hidden.
#pragma once

#ifdef __cplusplus
#define DORN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define DORN_EXPORT __attribute__((visibility("default")))
#endif
