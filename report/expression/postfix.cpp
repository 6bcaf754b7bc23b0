// Infix to postfix: an operator stack (top first) and a flag that tells
// whether the last item was an operand, so that "-" and "+" after an operator
// or "(" become unary.
#include "report/expression/parser.h"

#include "report/expression/scanner.h"

#include <algorithm>

namespace {

// Smaller binds tighter; "(" is never popped by an operator.
int Priority(QChar op) {
  switch (op.unicode()) {
    case '*': case '/': case postfix::And: case postfix::Mod: case postfix::Not:
      return 1;
    case '+': case '-': case postfix::Or: case postfix::Negate: case postfix::Plus:
      return 2;
    case '<': case '=': case '>': case postfix::GreaterEqual: case postfix::LessEqual:
    case postfix::NotEqual:
      return 3;
    case ')':
      return 4;
    case '(':
      return 5;
    default:
      // INT, FRAC, ROUND and STR fall through to 0 and bind tightest: in "INT(a)+1" the "+"
      // releases Int before 1 is read.
      return 0;
  }
}

char16_t KeywordOperator(const QString& word) {
  const QString upper = word.toUpper();
  if (upper == u"INT") return postfix::Int;
  if (upper == u"FRAC") return postfix::Frac;
  if (upper == u"ROUND") return postfix::Round;
  if (upper == u"OR") return postfix::Or;
  if (upper == u"AND") return postfix::And;
  if (upper == u"NOT") return postfix::Not;
  if (upper == u"STR") return postfix::Str;
  if (upper == u"MOD") return postfix::Mod;
  return 0;
}

bool IsNumberStart(QChar c) { return c == u',' || c == u'.' || c.isDigit(); }

// Operands go to output_ in source order, while operators wait in stack_ until an operator that
// binds no tighter, a ")" or the end releases them. One object converts one text, since Run never
// resets this state.
class PostfixConverter {
public:
  explicit PostfixConverter(const QString& source) : source_(source) {}

  // expression := { operand | operator | "(" | ")" } [ ";" anything ]
  QString Run() {
    int i = 0;
    while (i < source_.size()) {
      const QChar c = source_[i];
      if (c.unicode() <= 32) {
        ++i;
      } else if (c == u'(') {
        // Put on the stack directly, because Push with priority 5 would first release every
        // waiting operator.
        stack_.prepend(c);
        lastWasOperand_ = false;
        ++i;
      } else if (c == u')') {
        CloseParenthesis();
        ++i;
      } else if (c == u';') {
        // Operators still waiting are written after the loop, so "a+b;c" gives "a b +".
        break;
      } else if (QStringView(u"*+-/<=>").contains(c)) {
        i += ReadOperator(i);
      } else {
        ReadOperand(i);
      }
    }
    output_ += stack_;
    return output_;
  }

private:
  // Releases the operators above the nearest "(" and drops the "(" itself; a ")" without one is
  // ignored. The operand flag stays as it was, so the "-" in "(a)-b" is binary.
  void CloseParenthesis() {
    const int open = stack_.indexOf(u'(');
    if (open < 0) return;
    output_ += stack_.left(open);
    stack_.remove(0, open + 1);
  }

  // operator := "*" | "+" | "-" | "/" | "<" | "=" | ">" | ">=" | "<=" | "<>"
  int ReadOperator(int i) {
    const QChar c = source_[i];
    // At the end of the text this is a null character, which matches none of the pairs below.
    const QChar next = i + 1 < source_.size() ? source_[i + 1] : QChar();
    if (c == u'>' && next == u'=') return Push(postfix::GreaterEqual), 2;
    if (c == u'<' && next == u'=') return Push(postfix::LessEqual), 2;
    if (c == u'<' && next == u'>') return Push(postfix::NotEqual), 2;
    Push(c.unicode());
    return 1;
  }

  // operand := [ "%" char ] ( quoted | "[" name "]" | word [ "[" index "]" ] | call )
  void ReadOperand(int& i) {
    const int start = i;
    if (source_[i] == u'%') i = std::min<int>(i + 2, source_.size());
    if (i < source_.size() && source_[i] == u'\'') {
      ScanQuoted(source_, i);
    } else if (i < source_.size() && source_[i] == u'[') {
      int end;
      ScanBrackets(source_, i, end);
      i = end + 1;
    } else {
      ScanWord(source_, i);
      if (i < source_.size() && source_[i] == u'[') {
        int end;
        ScanBrackets(source_, i, end);
        i = end + 1;
      }
    }
    const QString operand = source_.mid(start, i - start);
    if (!operand.isEmpty() && IsNumberStart(operand[0])) {
      output_ += operand + u' ';
      lastWasOperand_ = true;
      return;
    }
    // Tested before the call check below, so "INT(x)" becomes an operator on a parenthesized
    // expression, not a call copied as text.
    if (const char16_t keyword = KeywordOperator(operand)) {
      Push(keyword);
      return;
    }
    if (i < source_.size() && source_[i] == u'(') {
      QString first, second, third;
      // Only the new position is used; the argument texts are dropped and the call is copied
      // unconverted: "F(a+b)*2" gives "F(a+b)2 *".
      SplitArguments(source_, i, first, second, third);
      output_ += source_.mid(start, i - start);
    } else {
      output_ += operand + u' ';
    }
    lastWasOperand_ = true;
  }

  void Push(char16_t op) {
    if (!lastWasOperand_) {
      if (op == u'-') op = postfix::Negate;
      else if (op == u'+') op = postfix::Plus;
    }
    const int priority = Priority(op);
    // Equal priority also releases, which makes operators group from the left: "a-b-c" gives "a b
    // -c -". In "a+b*c" the "+" waits, giving "a b c *+".
    if (!stack_.isEmpty() && priority >= Priority(stack_[0])) {
      do {
        output_ += stack_[0];
        stack_.remove(0, 1);
      } while (!stack_.isEmpty() && priority >= Priority(stack_[0]));
    }
    stack_.prepend(QChar(op));
    lastWasOperand_ = false;
  }

  // A reference, so the text must outlive the converter.
  const QString& source_;
  QString output_;
  QString stack_;
  // Starts false so that a leading "-" or "+" is unary.
  bool lastWasOperand_ = false;
};

}  // namespace

QString TbrParser::ExpressionToPostfix(const QString& expression) const {
  return PostfixConverter(expression).Run();
}
