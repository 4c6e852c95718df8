// A test fixture with an engine whose configuration and files live in a temporary folder, and a
// user interface that records questions and answers them from a script.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/image_processor.h"
#include "tests/app/temp_folder.h"
#include "tests/app/test_images.h"

class ScriptedUi : public EngineUi {
 public:
  void showMessage(const std::string& text) override { messages.push_back(text); }
  bool askOkCancel(const std::string& text) override { return answer(text); }
  bool askYesNo(const std::string& text) override { return answer(text); }

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::deque<bool> answers;  // empty: OK / Yes

 private:
  bool answer(const std::string& text) {
    questions.push_back(text);
    if (answers.empty()) return true;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : config_("XDG_CONFIG_HOME", folder.file("config")) {
    engine = std::make_unique<CImageProcessor>(ui);
  }

  // Writes `image` as a BMP under `name` and opens it.
  std::string open(const TestImage& image, const std::string& name = "image.bmp") {
    const std::string path = folder.file(name);
    EXPECT_TRUE(writeBmp(path, image));
    EXPECT_TRUE(engine->OpenImageFile(path)) << engine->lastError();
    return path;
  }

  TempFolder folder;
  ScopedEnv config_;
  ScriptedUi ui;
  std::unique_ptr<CImageProcessor> engine;
};
