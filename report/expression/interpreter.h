// TbrInterpretator: the scripts of objects, bands and pages. A script's
// lines are compiled once into compiled lines (conditional jump, jump, call,
// assignment) whose expressions are in postfix form, and run from them as
// often as needed. Values and functions come from the evaluator's hooks,
// which a descendant binds to the report being built; assignments go to
// SetValue.
//
// Compiled lines: the first character is the kind: 1 conditional jump
// (target, postfix condition: continue at the target when it is 0), 2 jump
// (target), 3 call (postfix expression, value dropped), anything else an
// assignment (name, a blank, postfix expression). A target is a line index
// in two characters, low byte first. Every line but a jump ends with the
// character 0x1F and "Line <line>/<column>" of its expression in the script,
// which RunScript puts before the message of an error the line raises.
#pragma once

#include "platform/rtl/variant.h"
#include "report/expression/parser.h"

#include <QtCore/QString>

class TStrings;

class TbrInterpretator {
public:
  TbrInterpretator();
  virtual ~TbrInterpretator();
  TbrInterpretator(const TbrInterpretator&) = delete;
  TbrInterpretator& operator=(const TbrInterpretator&) = delete;

  virtual void GetValue(const QString& name, Variant& value);
  virtual void SetValue(const QString& name, const Variant& value);
  virtual bool DoFunction(const QString& name, const QString& first, const QString& second, const QString& third,
                          Variant& result);

  // Compiles the first statement of source (normally a BEGIN ... END block);
  // source may be the compiled list itself. Syntax errors are added to errors
  // as "Line <line>/<column>: <message>"; a script with an error compiles to
  // no lines at all, so nothing of it runs (a half-compiled jump has no target).
  void CompileScript(const TStrings& source, TStrings& compiled, TStrings& errors);
  // Runs compiled lines; it stops when stopped() turns true (checked at every
  // jump). An error a line raises comes out as EbrScriptError, its message
  // led by "Line <line>/<column>: ".
  void RunScript(const TStrings& compiled);
  std::function<bool()> Stopped;

protected:
  TbrParser& Parser() { return parser_; }

private:
  // Runs one line (its position mark taken off); the index of the next line, -1 to end.
  int RunLine(const QString& line, int index);

  TbrParser parser_;
};
