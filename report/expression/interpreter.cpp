// The script compiler and runner. Comments are cut out of the source before
// compiling (their places remembered for error positions); statements are
// read with a word reader (runs of non-blank characters, upper-cased) and
// expressions checked character by character. Limits: a 32000-character
// source, 101 labels and 256 nested statements or parentheses per script;
// more is refused, never overrun (the compiler recurses once per level).
#include "report/expression/interpreter.h"

#include "platform/rtl/string_list.h"
#include "report/expression/expression_error.h"
#include "report/expression/parser.h"
#include "report/expression/scanner.h"

#include <cstddef>
#include <vector>

namespace {

constexpr char16_t ConditionalJump = 1;
constexpr char16_t Jump = 2;
constexpr char16_t Call = 3;
// Ends a compiled line's code; "Line <line>/<column>" of its expression follows.
constexpr char16_t SourceMark = 0x1F;
constexpr int MaxSourceLength = 32000;
constexpr int MaxLabels = 101;
constexpr int MaxLabelLength = 16;
constexpr int MaxNesting = 256;
constexpr int ParenthesisMissing = 8;
constexpr int NestingError = 11;
constexpr int ExpressionMissing = 12;
constexpr int UnclosedString = 13;
constexpr int UnclosedComment = 14;

const char16_t* const kErrors[] = {
    u"Need \";\" or \"end\" here", u"Need \"then\" here", u"Need \";\" or \"until\" here", u"Need \"do\" here",
    u"Need \"to\" here",           u"\"goto\" label must be a number", u"Need \":=\" here",  u"Need \")\" here",
    u"Need \"]\" here",            u"Need \",\" or \")\" here",   u"Nested too deeply here",
    u"Need an expression here",    u"Unclosed string here",       u"Unclosed comment here"};

QString TargetText(int line) { return QString(QChar(char16_t(line & 0xFF))) + QChar(char16_t(line >> 8)); }
int TargetOf(const QString& line) { return line.size() < 3 ? 0 : line[1].unicode() | (line[2].unicode() << 8); }

bool IsLetter(QChar c) { return c.isLetter() || c == u'_'; }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

// The words that follow an expression: read as a name, one would stand in for
// a missing expression ("if then", "until end").
bool IsClosingWord(QStringView name) {
  for (const char16_t* word : {u"THEN", u"DO", u"TO", u"UNTIL", u"ELSE", u"END"})
    if (name.compare(QStringView(word), Qt::CaseInsensitive) == 0) return true;
  return false;
}

class Compiler {
public:
  Compiler(const TStrings& source, std::vector<QString>& out, TStrings& errors)
      : out_(out), errors_(errors) {
    for (int i = 0; i < source.Count(); ++i) {
      lineLengths_.push_back(source.Get(i).size() + 1);
      text_ += source.Get(i) + u'\r';
    }
    text_.replace(u'\t', u' ');
    if (text_.size() > MaxSourceLength) text_.truncate(MaxSourceLength);
    CutComments();
  }

  // False after a syntax error: the lines compiled so far may hold jumps
  // without their targets, so the caller keeps none of them.
  bool Compile() {
    SkipBlanks();
    if (pos_ < text_.size()) Statement();
    if (failed_) return false;
    FixUp();
    return !failed_;
  }

private:
  // --- Source, comments and error positions ---

  // Comments ("{...}" and "//" to the line end) outside quoted text: a
  // string in single quotes, or a name in double quotes, as the bracket
  // reader takes them.
  void CutComments() {
    QString kept;
    QChar quote;  // the quote of the text being read, or none
    for (int i = 0; i < text_.size();) {
      const QChar c = text_[i];
      const bool quoted = !quote.isNull();
      const bool brace = !quoted && c == u'{';
      const bool slashes = !quoted && c == u'/' && i + 1 < text_.size() && text_[i + 1] == u'/';
      if (!brace && !slashes) {
        if (c == quote) quote = QChar();
        else if (!quoted && (c == u'\'' || c == u'"')) quote = c;
        kept += c;
        ++i;
        continue;
      }
      int end = brace ? text_.indexOf(u'}', i) + 1 : text_.indexOf(u'\r', i);
      if (end <= i) {
        end = text_.size();  // an unclosed comment runs to the end
        openComment_ = brace;
      }
      cuts_.push_back({int(kept.size()), end - i});
      i = end;
    }
    text_ = kept;
  }

  void Error(int number, int at) {
    if (failed_) return;
    failed_ = true;
    at = NextNonBlank(at);
    // Reading ran into a "{" never closed: the comment took the rest of the
    // script, so the error is that comment, named at its brace.
    const bool atOpenComment = at == text_.size() && openComment_;
    if (atOpenComment) number = UnclosedComment;
    // Nothing follows: the error stands where the text ends, on a line that exists.
    else if (at == text_.size())
      while (at > 0 && text_[at - 1] <= u' ') --at;
    errors_.Add(Where(at, atOpenComment) + QStringLiteral(": ") + QString::fromUtf16(kErrors[number - 1]));
  }

  int NextNonBlank(int at) const {
    while (at < text_.size() && text_[at] <= u' ') ++at;
    return at;
  }

  // "Line <line>/<column>" of a position in the text, counted in the source
  // as written (comments cut before it added back, except the open comment
  // that starts there).
  QString Where(int at, bool atOpenComment = false) const {
    int source = at;
    const std::size_t cutsBefore = cuts_.size() - (atOpenComment ? 1 : 0);  // the open comment is the last cut
    for (std::size_t i = 0; i < cutsBefore; ++i)
      if (cuts_[i].first <= at) source += cuts_[i].second;
    int line = 1;
    for (int length : lineLengths_) {
      if (source < length) break;
      source -= length;
      ++line;
    }
    return QStringLiteral("Line %1/%2").arg(line).arg(source + 1);
  }

  // --- Reading ---

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] <= u' ') ++pos_;
  }
  QString ReadWord() {
    SkipBlanks();
    wordStart_ = pos_;
    if (pos_ >= text_.size()) return QStringLiteral(" ");
    while (pos_ < text_.size() && text_[pos_] > u' ') ++pos_;
    return text_.mid(wordStart_, pos_ - wordStart_).toUpper();
  }
  bool WordAt(const char16_t* word) const {
    return QStringView(text_).mid(pos_).startsWith(QStringView(word), Qt::CaseInsensitive);
  }
  QString Source(int from) const { return text_.mid(from, pos_ - from).trimmed(); }
  // A line and where the expression it holds starts in the text (jumps hold none).
  int Add(const QString& line, int from = -1) {
    out_.push_back(line);
    lineSources_.push_back(from);
    return int(out_.size()) - 1;
  }
  void SetTarget(int line, int target) { out_[line].replace(1, 2, TargetText(target)); }
  int Count() const { return int(out_.size()); }

  // --- Statements ---

  // One level of statement or expression nesting for its lifetime.
  class Nesting {
  public:
    explicit Nesting(Compiler& compiler) : compiler_(compiler) {
      if (++compiler_.depth_ > MaxNesting) compiler_.Error(NestingError, compiler_.pos_);
    }
    ~Nesting() { --compiler_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

  private:
    Compiler& compiler_;
  };

  // A word read after a statement that may end there: a ";", a closing word
  // or the end of the text (read as a blank).
  static bool EndsStatement(const QString& word) {
    return word.startsWith(u';') || word == u"END" || word == u"END;" || word == u"UNTIL" || word == u"ELSE" ||
           word == u" ";
  }

  // statement := compound | if | repeat | while | for | goto | label statement | call | assignment
  void Statement() {
    const Nesting level(*this);
    if (failed_) return;
    const int start = pos_;
    const QString word = ReadWord();
    if (word == u"BEGIN") return Compound();
    if (word == u"IF") return If();
    if (word == u"REPEAT") return Repeat();
    if (word == u"WHILE") return While();
    if (word == u"FOR") return For();
    if (word == u"GOTO") return Goto();
    pos_ = start;
    if (EndsStatement(word)) return;  // the empty statement compiles to nothing
    SkipBlanks();
    if (Label()) return Statement();
    int end = pos_;
    const bool variable = VariableReference(end);
    if (!variable || (end < text_.size() && text_[end] == u'(')) {
      const int from = pos_;
      Expression();
      Add(QString(QChar(Call)) + Source(from), from);
      return;
    }
    Assignment();
  }

  // label := digits ":"
  bool Label() {
    int end = pos_;
    while (end < text_.size() && text_[end].isDigit()) ++end;
    if (end == pos_ || end >= text_.size() || text_[end] != u':' || (end + 1 < text_.size() && text_[end + 1] == u'='))
      return false;
    const QString label = text_.mid(pos_, end + 1 - pos_);
    pos_ = end + 1;
    if (label.size() <= MaxLabelLength && int(labels_.size()) < MaxLabels) {
      for (const auto& existing : labels_)
        if (existing.first == label) return true;
      labels_.push_back({label, Count()});
    }
    return true;
  }

  // Statements separated by ";" up to the word that closes them; false after an error.
  bool StatementList(bool (*closes)(const QString& word), int error) {
    for (;;) {
      Statement();
      if (failed_) return false;
      const QString word = ReadWord();
      if (word.startsWith(u';')) {
        pos_ = wordStart_ + 1;
      } else if (closes(word)) {
        return true;
      } else {
        Error(error, wordStart_);
        return false;
      }
    }
  }

  // compound := BEGIN statement {";" statement} END
  void Compound() {
    // The position stays after END, so that a ";" after it belongs to the enclosing statement.
    if (StatementList([](const QString& word) { return word == u"END" || word == u"END;"; }, 1)) pos_ = wordStart_ + 3;
  }

  // if := IF expression THEN statement [ELSE statement]
  void If() {
    const int from = pos_;
    Expression();
    if (failed_) return;
    const int test = Add(QString(QChar(ConditionalJump)) + TargetText(0) + Source(from), from);
    if (ReadWord() != u"THEN") return Error(2, wordStart_);
    Statement();
    if (failed_) return;
    const int after = pos_;
    if (ReadWord() != u"ELSE") {
      pos_ = after;
      SetTarget(test, Count());
      return;
    }
    const int skip = Add(QString(QChar(Jump)) + TargetText(0));
    SetTarget(test, Count());
    Statement();
    SetTarget(skip, Count());
  }

  // repeat := REPEAT statement {";" statement} UNTIL expression
  void Repeat() {
    const int loop = Count();
    if (!StatementList([](const QString& word) { return word == u"UNTIL"; }, 3)) return;
    const int from = pos_;
    Expression();
    Add(QString(QChar(ConditionalJump)) + TargetText(loop) + Source(from), from);
  }

  // while := WHILE expression DO statement
  void While() {
    const int loop = Count();
    const int from = pos_;
    Expression();
    if (failed_) return;
    const int test = Add(QString(QChar(ConditionalJump)) + TargetText(0) + Source(from), from);
    if (ReadWord() != u"DO") return Error(4, wordStart_);
    Statement();
    Add(QString(QChar(Jump)) + TargetText(loop));
    SetTarget(test, Count());
  }

  // for := FOR assignment TO expression DO statement
  void For() {
    SkipBlanks();
    const int variableFrom = pos_;
    const int start = Count();
    Assignment();
    if (failed_ || Count() == start) return;
    const QString name = out_.back().section(u' ', 0, 0);
    if (ReadWord() != u"TO") return Error(5, wordStart_);
    const int from = pos_;
    Expression();
    if (failed_) return;
    const int loop =
        Add(QString(QChar(ConditionalJump)) + TargetText(0) + name + QStringLiteral("<=") + Source(from), from);
    if (ReadWord() != u"DO") return Error(4, wordStart_);
    Statement();
    Add(name + u' ' + name + QStringLiteral("+1"), variableFrom);
    Add(QString(QChar(Jump)) + TargetText(loop));
    SetTarget(loop, Count());
  }

  // goto := GOTO digits
  void Goto() {
    SkipBlanks();
    const int from = pos_;
    while (pos_ < text_.size() && text_[pos_].isDigit()) ++pos_;
    if (pos_ == from) return Error(6, from);
    Add(QString(QChar(Jump)) + text_.mid(from, pos_ - from));
  }

  // assignment := variable ":=" expression | variable (a call without arguments)
  void Assignment() {
    const int from = pos_;
    int end = pos_;
    VariableReference(end);
    pos_ = end;
    const QString variable = text_.mid(from, end - from).trimmed();
    const QString word = ReadWord();
    if (EndsStatement(word)) {
      pos_ = wordStart_;
      Add(QString(QChar(Call)) + variable + QStringLiteral("(0)"), from);
      return;
    }
    if (!word.startsWith(u":=")) return Error(7, wordStart_);
    pos_ = wordStart_ + 2;
    const int valueFrom = pos_;
    Expression();
    const QString value = Source(valueFrom);
    const int bracket = variable.indexOf(u'[');
    if (bracket < 0) {
      Add(variable + u' ' + value, valueFrom);
      return;
    }
    const QString index = variable.mid(bracket + 1, variable.lastIndexOf(u']') - bracket - 1);
    Add(QString(QChar(Call)) + QStringLiteral("SETARRAY(%1, %2, %3)").arg(variable.left(bracket), index, value), from);
  }

  // variable := letter {letter | digit | "_" | "."} ["[" ... "]"]
  // An index's "[" is put in bracket, -1 when there is none.
  bool VariableReference(int& end, int* bracket = nullptr) const {
    end = pos_;
    if (bracket) *bracket = -1;
    if (end >= text_.size() || !IsLetter(text_[end])) return false;
    while (end < text_.size() && IsNameChar(text_[end])) ++end;
    if (end < text_.size() && text_[end] == u'[') {
      if (bracket) *bracket = end;
      int close = end;
      ScanBrackets(text_, end, close);  // the index may hold bracketed names
      if (close <= end) return false;
      end = close + 1;
    }
    return true;
  }

  // --- Expressions (checked, not kept) ---

  // expression := simple [(">=" | "<=" | "<>" | "<" | "=" | ">") simple]
  void Expression() {
    const Nesting level(*this);
    if (failed_) return;
    Simple();
    SkipBlanks();
    if (WordAt(u">=") || WordAt(u"<=") || WordAt(u"<>")) {
      pos_ += 2;
      Simple();
    } else if (WordAt(u"<") || WordAt(u"=") || WordAt(u">")) {
      ++pos_;
      Simple();
    }
  }
  // simple := term {("+" | "-" | OR) term}
  void Simple() {
    for (;;) {
      Term();
      SkipBlanks();
      if (WordAt(u"+") || WordAt(u"-"))
        ++pos_;
      else if (WordAt(u"OR"))
        pos_ += 2;
      else
        return;
    }
  }
  // term := factor {("*" | "/" | AND | MOD) factor}
  void Term() {
    for (;;) {
      Factor();
      SkipBlanks();
      if (WordAt(u"*") || WordAt(u"/"))
        ++pos_;
      else if (WordAt(u"AND") || WordAt(u"MOD"))
        pos_ += 3;
      else
        return;
    }
  }
  // factor := "(" expression ")" | "[" ... "]" | ("+" | "-" | NOT) expression | constant | variable | call
  // Every expression holds one: a factor that reads nothing is an error, never an empty value.
  void Factor() {
    if (failed_) return;
    SkipBlanks();
    if (pos_ >= text_.size()) return Error(ExpressionMissing, pos_);
    const QChar c = text_[pos_];
    if (c == u'(') {
      ++pos_;
      Expression();
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != u')') return Error(ParenthesisMissing, pos_);
      ++pos_;
    } else if (c == u'[') {
      Brackets();
    } else if (c == u'+' || c == u'-') {
      ++pos_;
      Expression();
    } else if (WordAt(u"NOT")) {
      pos_ += 3;
      Expression();
    } else if (c.isDigit()) {
      while (pos_ < text_.size() && (text_[pos_].isDigit() || text_[pos_] == u'.')) ++pos_;
    } else if (c == u'\'') {
      Quoted();
    } else if (IsLetter(c)) {
      int end = pos_;
      int bracket = -1;
      const bool read = VariableReference(end, &bracket);
      if (IsClosingWord(QStringView(text_).mid(pos_, end - pos_))) return Error(ExpressionMissing, pos_);
      pos_ = end;
      if (!read) return Error(9, pos_);  // an index without its "]"
      // The evaluator passes an index to a call, where its parentheses must pair.
      if (bracket >= 0 && !ParenthesesPair(text_.mid(bracket + 1, end - bracket - 2)))
        return Error(ParenthesisMissing, bracket + 1);
      if (pos_ < text_.size() && text_[pos_] == u'(') Arguments();
    } else {
      Error(ExpressionMissing, pos_);
    }
  }
  // arguments := "(" [expression {"," expression}] ")"
  void Arguments() {
    ++pos_;
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == u')') {
      ++pos_;  // a call may name no arguments; an empty one between commas is an error
      return;
    }
    for (;;) {
      Expression();
      if (failed_) return;
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == u',') {
        ++pos_;
      } else if (pos_ < text_.size() && text_[pos_] == u')') {
        ++pos_;
        return;
      } else {
        return Error(10, pos_);
      }
    }
  }
  // A bracketed name or expression; "[]" names nothing.
  void Brackets() {
    const int open = pos_;
    int depth = 0;
    for (; pos_ < text_.size(); ++pos_) {
      const QChar c = text_[pos_];
      if (c == u'\'' || c == u'"') {  // a name in double quotes, as the evaluator reads brackets
        const int end = StringEnd(pos_);
        if (end < 0) return Error(UnclosedString, pos_);
        pos_ = end - 1;  // the loop steps past the closing quote
        continue;
      }
      if (c == u'[') ++depth;
      if (c == u']' && --depth == 0) {
        if (QStringView(text_).mid(open + 1, pos_ - open - 1).trimmed().isEmpty())
          return Error(ExpressionMissing, open + 1);
        ++pos_;
        return;
      }
    }
    Error(9, pos_);
  }
  // A string runs to its closing quote; one left open is an error named where it starts.
  void Quoted() {
    const int end = StringEnd(pos_);
    if (end < 0) return Error(UnclosedString, pos_);
    pos_ = end;
  }
  // The position after the quoted text that opens at open (a doubled quote
  // stands for one within it), or -1 when it is never closed.
  int StringEnd(int open) const {
    const QChar quote = text_[open];
    for (int i = open + 1; i < text_.size(); ++i)
      if (text_[i] == quote) {
        if (i + 1 < text_.size() && text_[i + 1] == quote) {
          ++i;
          continue;
        }
        return i + 1;
      }
    return -1;
  }

  // --- Fix-up: labels resolved, expressions in postfix form ---

  void FixUp() {
    for (std::size_t i = 0; i < out_.size(); ++i) {
      QString& line = out_[i];
      const char16_t kind = line.isEmpty() ? 0 : line[0].unicode();
      if (kind != Jump) {
        FixExpression(line, lineSources_[i]);
        line += QChar(SourceMark) + Where(NextNonBlank(lineSources_[i]));
      } else if (line.size() > 1 && line[1].isDigit()) {
        // An unknown label jumps past the end, which ends the run; its digits
        // must never be read as a target.
        QString resolved = QString(QChar(Jump)) + TargetText(static_cast<int>(out_.size()));
        for (const auto& [label, target] : labels_)
          if (label == line.mid(1) + u':') resolved = QString(QChar(Jump)) + TargetText(target);
        line = resolved;
      }
    }
  }
  // The expression of a line turned to postfix, its code kept before it.
  void FixExpression(QString& line, int from) {
    const char16_t kind = line[0].unicode();
    int end = kind == ConditionalJump ? 3 : 1;
    if (kind != ConditionalJump && kind != Call) {
      end = 0;
      while (end < line.size() && line[end] > u' ') ++end;
      ++end;  // the name and its blank
    }
    line = line.left(end) + Postfix(line.mid(end), from);
  }
  // The evaluator pairs a call's parentheses counting those within brackets
  // too: an expression it cannot pair is a compile error where it starts,
  // never an error without a message while the report is built.
  QString Postfix(const QString& expression, int from) {
    try {
      return parser_.ExpressionToPostfix(expression);
    } catch (const EbrExpressionError&) {
      Error(ParenthesisMissing, from);
      return QString();
    }
  }

  QString text_;
  int pos_ = 0;
  int wordStart_ = 0;
  int depth_ = 0;
  bool failed_ = false;
  bool openComment_ = false;  // a "{" comment runs to the end of the text
  std::vector<int> lineLengths_;
  std::vector<int> lineSources_;  // per compiled line, where its expression starts
  const TbrParser parser_;        // turns the compiled lines' expressions to postfix
  std::vector<std::pair<int, int>> cuts_;  // offset in the cut text, length cut there
  std::vector<std::pair<QString, int>> labels_;
  std::vector<QString>& out_;
  TStrings& errors_;
};

}  // namespace

TbrInterpretator::TbrInterpretator() {
  parser_.OnGetValue = [this](const QString& name, Variant& value) { GetValue(name, value); };
  parser_.OnFunction = [this](const QString& name, const QString& first, const QString& second,
                              const QString& third, Variant& result) {
    return DoFunction(name, first, second, third, result);
  };
}

TbrInterpretator::~TbrInterpretator() = default;

void TbrInterpretator::GetValue(const QString&, Variant&) {}
void TbrInterpretator::SetValue(const QString&, const Variant&) {}
bool TbrInterpretator::DoFunction(const QString&, const QString&, const QString&, const QString&, Variant&) {
  return false;
}

void TbrInterpretator::CompileScript(const TStrings& source, TStrings& compiled, TStrings& errors) {
  std::vector<QString> lines;
  errors.Clear();
  if (!Compiler(source, lines, errors).Compile()) lines.clear();
  compiled.Clear();
  for (const QString& line : lines) compiled.Add(line);
}

void TbrInterpretator::RunScript(const TStrings& compiled) {
  const int count = compiled.Count();
  for (int i = 0; i >= 0 && i < count;) {
    QString line = compiled.Get(i);
    const qsizetype mark = line.startsWith(QChar(Jump)) ? -1 : line.lastIndexOf(QChar(SourceMark));
    const QString where = mark < 0 ? QString() : line.mid(mark + 1);
    if (mark >= 0) line.truncate(mark);
    try {
      i = RunLine(line, i);
    } catch (const EbrScriptError&) {
      throw;  // raised in a script this line ran: named where it arose
    } catch (const Exception& e) {
      // Whatever stops a line is shown with the place of the line in the script.
      throw EbrScriptError(where.isEmpty() ? e.Message() : where + QStringLiteral(": ") + e.Message());
    }
  }
}

int TbrInterpretator::RunLine(const QString& line, int index) {
  const char16_t kind = line.isEmpty() ? 0 : line[0].unicode();
  if (kind == ConditionalJump || kind == Jump) {
    if (Stopped && Stopped()) return -1;
    const bool jump = kind == Jump || VarCompareValue(parser_.EvaluatePostfix(line.mid(3)), Variant(0)) == vrEqual;
    return jump ? TargetOf(line) : index + 1;  // a target past the end (an unknown label) ends the run
  }
  if (kind == Call) {
    if (line.mid(1).trimmed().compare(u"EXIT(0)", Qt::CaseInsensitive) == 0) return -1;
    parser_.EvaluatePostfix(line.mid(1));
    return index + 1;
  }
  int end = 0;
  while (end < line.size() && line[end] > u' ') ++end;
  SetValue(line.left(end), parser_.EvaluatePostfix(line.mid(end + 1)));
  return index + 1;
}
