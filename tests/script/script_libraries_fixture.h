// A test whose scripts see the libraries the engine registers at start-up.
// Afterwards the global scope is made again without them, as other tests
// expect it.
#pragma once

#include "script/libraries/script_startup.h"
#include "script/scope.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

class ScriptLibrariesTest : public ::testing::Test {
protected:
  void SetUp() override { ScriptEngineInit(); }

  void TearDown() override {
    ScriptEngineShutdown();
    CreateGlobalScript();
  }

  // Compiles the source, written in the language, into the script.
  static bool Compiled(TscScript& script, const QString& language, const QString& source) {
    script.Clear();
    script.SyntaxType = language;
    script.Lines = source.split(u'\n');
    return script.Compile();
  }
};
