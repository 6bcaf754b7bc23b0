// The grammar walk. Output is collected as text lines (one tag each) and
// turned into the intermediate document once, at the end; backtracking is an
// assignment of the tokenizer position and a truncation of the lines.
//
// Invariants the walk relies on:
// 1. An element that fails leaves the tokenizer where it found it and the
//    output as it found it; so does a loop's repetition that fails part-way
//    (an operator whose operand is missing is never written).
// 2. Only the first recorded error survives, unless a loop drops it.
#include "script/il_parser.h"
#include "script/stack_guard.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"

#include <QtCore/QRegularExpression>

namespace {

// Thrown by Walk and caught in BuildILProgram, so a source nested too deeply unwinds the whole
// recursion at once. An ordinary failure would let a switch or an optional carry on with its next
// choice.
struct NestingTooDeep {};

const QString kHeaderLine = QStringLiteral("<?xml version=\"1.0\"?>");

QString Attribute(const QString& value) { return u'"' + value + u'"'; }

// Every line end becomes CR LF, so line-based grammars see one kind only.
QString NormalizeLineEnds(const QString& source) {
  QString text = source;
  // Pairs collapse first, or a CR LF would turn into two line ends. "a CRLF b CR c" becomes "a LF
  // b LF c" and then has CR LF in both places.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return text;
}

// The fallback when OnGetUnit is not set. An exception from the file passes through
// BuildILProgram, which catches just NestingTooDeep.
QString ReadUnitFile(const QString& name) {
  TFileStream file(name, fmOpenRead | fmShareDenyWrite);
  QByteArray bytes(static_cast<qsizetype>(file.Size()), '\0');
  file.ReadBuffer(bytes.data(), bytes.size());
  return QString::fromUtf8(bytes);
}

}  // namespace

TscILParser::TscILParser() = default;

TscILParser::~TscILParser() = default;

void TscILParser::SelectLanguage(const QString& name) {
  // The language name is stored after Select, so a name that raises leaves the former one in
  // place. IncludeUnit hands the stored name to each unit's parser.
  grammar_.Select(name, tokenizer_, DeclarationsRequired);
  language_ = name;
}

bool TscILParser::BuildILProgram(const QString& source) {
  output_.clear();
  errorMessage_.clear();
  errorPos_.clear();
  errorUnit_.clear();
  errorTerm_ = false;
  if (UnitName.isEmpty()) usesList_.clear();  // a unit's parser takes over its includer's list
  program_.Root()->Clear();
  const QString text = NormalizeLineEnds(source);
  tokenizer_.SetText(text);

  bool built = false;
  try {
    int start = 1;
    if (text.startsWith(u'#')) {
      const QRegularExpression line(QStringLiteral("^#[ \\t]*language\\b([^\\r]*)\\r?\\n?"),
                                    QRegularExpression::CaseInsensitiveOption);
      const QRegularExpressionMatch match = line.match(text);
      if (match.hasMatch()) {
        SelectLanguage(match.captured(1).trimmed());
        // Selecting the grammar was given the tokenizer to work on, so the text is set anew before
        // the position is.
        tokenizer_.SetText(text);
        // Positions count from 1. "#language PascalScript" with its CR LF is 24 characters long,
        // so the walk starts at 25, on the next line.
        start = static_cast<int>(match.capturedLength(0)) + 1;
      }
    }
    tokenizer_.SetPosition(start);
    const bool walked = Walk(grammar_.Rule(QStringLiteral("program")), 0);
    // A walk can match and still leave a recorded error, for instance from a failed optional part.
    // Such a build fails with that error, since neither branch here replaces it.
    if (walked && errorMessage_.isEmpty()) {
      tokenizer_.SkipBlanks();
      if (tokenizer_.Position() <= tokenizer_.Size()) {
        errorMessage_ = QStringLiteral("Unexpected text after the end of the program");
        errorPos_ = tokenizer_.PositionText();
      }
    } else if (errorMessage_.isEmpty()) {
      errorMessage_ = QStringLiteral("Syntax error");
      // A loop that drops an error clears the message alone, so errorPos_ may still tell where the
      // text stopped fitting. That place is kept in preference to the current one.
      if (errorPos_.isEmpty()) errorPos_ = tokenizer_.PositionText();
    }
    if (errorMessage_.isEmpty()) {
      output_.prepend(QStringLiteral("<program>"));
      output_.prepend(kHeaderLine);
      output_.append(QStringLiteral("</program>"));
      program_.LoadFromText(output_.join(QStringLiteral("\r\n")));
      program_.Root()->Add()->Assign(&grammar_.Types());
      built = true;
    }
  } catch (const NestingTooDeep&) {
    // This replaces an error recorded earlier. The throw skipped every Undo, so the tokenizer
    // still stands where the limit was met.
    errorMessage_ = QStringLiteral("Nesting too deep");
    errorPos_ = tokenizer_.PositionText();
  }
  output_.clear();
  return built;
}

// Matches the element's own token first and its children after it. Switches, loops and optionals
// return from their own functions, so "node" and "add" have no effect on those kinds. Children and
// referenced rules go one level deeper, which is what the depth limit counts.
bool TscILParser::Walk(const TscGrammarElement& e, int depth) {
  if (depth > MaxNesting || !StackHasRoom()) throw NestingTooDeep();
  const int p0 = tokenizer_.Position();
  const auto c0 = static_cast<int>(output_.size());
  bool matched = true;
  QString token;
  switch (e.kind) {
    case TscGrammarKind::Rule:
    case TscGrammarKind::Sequence:
      break;
    case TscGrammarKind::Switch:
    case TscGrammarKind::OptionalSwitch:
      return WalkSwitch(e, depth);
    case TscGrammarKind::Loop:
    case TscGrammarKind::OptionalLoop:
      return WalkLoop(e, depth);
    case TscGrammarKind::Optional:
      return WalkOptional(e, depth);
    case TscGrammarKind::Eol:
      matched = tokenizer_.ReadLineEnd();
      break;
    case TscGrammarKind::Reference:
      if (!e.rule) throw Exception(QStringLiteral("Invalid language definition"));
      matched = Walk(*e.rule, depth + 1);
      break;
    default:
      token = ReadToken(e);
      // An empty token means that nothing fitted. An element without a text accepts any token of
      // its kind, and one with a text compares without case, so "BEGIN" matches "begin".
      matched = !token.isEmpty() && (e.text.isEmpty() || token.compare(e.text, Qt::CaseInsensitive) == 0);
      break;
  }

  if (!matched) {
    RecordError(e, p0);
  } else {
    // A rule is wrapped at the end, around its children's lines. Other kinds close their node
    // here, around what their own token or referenced rule wrote, so the "add" line and the
    // children's lines follow the closing tag.
    if (e.kind != TscGrammarKind::Rule) Wrap(e, p0, c0);
    if (!e.add.isEmpty())
      output_.append(u'<' + e.add + QStringLiteral(" text=") +
                     Attribute(ScriptXmlEscape(e.hasAddText ? e.addText : token)) + QStringLiteral(" pos=") +
                     Attribute(tokenizer_.PositionText()) + QStringLiteral("/>"));
    matched = WalkChildren(e, depth);
  }
  if (!matched) Undo(p0, c0);
  else if (e.kind == TscGrammarKind::Rule) Wrap(e, p0, c0);
  return matched;
}

// Stops at the first child that fails and leaves the earlier children's text and lines as they
// are. Each caller has to call Undo itself.
bool TscILParser::WalkChildren(const TscGrammarElement& e, int depth) {
  for (const TscGrammarElement& child : e.children)
    if (!Walk(child, depth + 1)) return false;
  return true;
}

QString TscILParser::ReadToken(const TscGrammarElement& e) {
  switch (e.kind) {
    case TscGrammarKind::Char:
      if (e.skipBlanks) tokenizer_.SkipBlanks();
      return tokenizer_.ReadSymbol();
    case TscGrammarKind::Keyword:
      return tokenizer_.ReadWord();
    case TscGrammarKind::Ident:
      return tokenizer_.ReadIdentifier();
    case TscGrammarKind::Number:
      return tokenizer_.ReadNumber();
    case TscGrammarKind::String:
      return tokenizer_.ReadString();
    default: {
      const QString text = tokenizer_.ReadBracketedText();
      // The lines are written before Walk has judged the text. If it is empty or does not fit,
      // Walk's Undo drops them again.
      WriteBracketedReference(text);
      return text;
    }
  }
}

// A report-text reference compiles to a call of Get with its text.
void TscILParser::WriteBracketedReference(const QString& text) {
  const QString pos = QStringLiteral(" pos=") + Attribute(tokenizer_.PositionText());
  output_ << QStringLiteral("<dsgn") + pos + u'>' << QStringLiteral("<node text=\"Get\"") + pos + QStringLiteral("/>")
          << QStringLiteral("<expr") + pos + u'>'
          << QStringLiteral("<string text=") + Attribute(ScriptXmlEscape(u'\'' + text + u'\'')) + pos + QStringLiteral("/>")
          << QStringLiteral("</expr>") << QStringLiteral("</dsgn>");
}

bool TscILParser::WalkSwitch(const TscGrammarElement& e, int depth) {
  const int p0 = tokenizer_.Position();
  // The first alternative that matches wins and later ones are not tried, so their order in the
  // grammar matters. A failed one has already undone itself, but an error it recorded stays even
  // if a later one matches.
  for (const TscGrammarElement& child : e.children)
    if (Walk(child, depth + 1)) return true;
  if (e.kind == TscGrammarKind::OptionalSwitch) return true;
  RecordError(e, p0);
  return false;
}

bool TscILParser::WalkLoop(const TscGrammarElement& e, int depth) {
  const int p0 = tokenizer_.Position();
  int repetitions = 0;
  bool failed = false;
  int after = p0;
  for (;;) {
    const int start = tokenizer_.Position();
    const auto startLine = static_cast<int>(output_.size());
    failed = !WalkChildren(e, depth);
    if (failed) Undo(start, startLine);
    after = tokenizer_.Position();
    // The failed repetition is counted too, so more than one means that at least one was
    // completed. A failure in the very first leaves the count at 1, and a plain loop then fails.
    ++repetitions;
    if (!failed && !e.text.isEmpty()) {
      tokenizer_.SkipBlanks();
      if (tokenizer_.ReadSymbol() != e.text) {
        // What follows is not the separator, so it is given back. In "a, b;" the comma starts a
        // second repetition, and the semicolon is left for the next element.
        tokenizer_.SetPosition(after);
        break;
      }
    }
    // A repetition that consumed nothing would match in the same way forever, so it ends the loop.
    if (failed || tokenizer_.Position() == start) break;
  }
  bool matched = !failed;
  if (repetitions > 1) {
    if (e.dropLoopError || errorTerm_) errorMessage_.clear();
    tokenizer_.SetPosition(after);
    matched = true;
  }
  if (!matched && e.kind == TscGrammarKind::OptionalLoop) return true;
  return matched;
}

// Matches in either case. An error recorded inside is not taken back by the Undo.
bool TscILParser::WalkOptional(const TscGrammarElement& e, int depth) {
  const int p0 = tokenizer_.Position();
  const auto c0 = static_cast<int>(output_.size());
  if (!WalkChildren(e, depth)) Undo(p0, c0);
  return true;
}

void TscILParser::Undo(int position, int lineCount) {
  tokenizer_.SetPosition(position);
  output_.erase(output_.begin() + lineCount, output_.end());
}

// An element starts before the blanks that precede its first token. They are skipped here to
// report the token's own place, and the tokenizer is then put back.
QString TscILParser::FirstTokenPosition(int startPosition) {
  const int here = tokenizer_.Position();
  tokenizer_.SetPosition(startPosition);
  tokenizer_.SkipBlanks();
  const QString position = tokenizer_.PositionText();
  tokenizer_.SetPosition(here);
  return position;
}

// Encloses what a matched e wrote since it started in an element named by
// its "node".
void TscILParser::Wrap(const TscGrammarElement& e, int startPosition, int startLine) {
  if (e.node.isEmpty()) return;
  // The "uses" node itself is not written. The lines since startLine name the units and are
  // replaced by the units' output.
  if (e.node == u"uses") {
    IncludeUnits(startLine);
  } else {
    output_.insert(startLine, u'<' + e.node + QStringLiteral(" pos=") + Attribute(FirstTokenPosition(startPosition)) + u'>');
    output_.append(QStringLiteral("</") + e.node + u'>');
  }
}

// Units are taken from the last named, so they stand in reverse order.
void TscILParser::IncludeUnits(int startLine) {
  while (output_.size() > startLine) {
    TscXMLItem line;
    line.Text = output_.takeLast();
    const QString quoted = line.Prop(QStringLiteral("text"));
    const QString name = quoted.mid(1, quoted.size() - 2);
    if (usesList_.contains(name, Qt::CaseInsensitive)) continue;
    const QString unitOutput = IncludeUnit(name);
    output_.insert(startLine, QStringLiteral("</uses>"));
    output_.insert(startLine, unitOutput);
    output_.insert(startLine, QStringLiteral("<uses unit=") + Attribute(ScriptXmlEscape(name)) + u'>');
    startLine += 3;
  }
}

QString TscILParser::IncludeUnit(const QString& name) {
  // Listed before it is parsed, and the list is passed on to the unit's parser, so units that name
  // each other do not recurse without end.
  usesList_.append(name);
  QString source = OnGetUnit ? OnGetUnit(name) : ReadUnitFile(name);
  if (source.isEmpty()) return QString();
  // A unit's last line ends as a program's does (line-based grammars need it).
  if (!source.endsWith(u'\n') && !source.endsWith(u'\r')) source += QStringLiteral("\r\n");
  TscILParser unit;
  // A unit name that is not empty makes BuildILProgram keep the list handed over below instead of
  // clearing it.
  unit.UnitName = name;
  unit.OnGetUnit = OnGetUnit;
  unit.DeclarationsRequired = DeclarationsRequired;
  unit.SelectLanguage(language_);
  unit.usesList_ = usesList_;
  if (!unit.BuildILProgram(source)) {
    if (errorMessage_.isEmpty()) errorMessage_ = unit.errorMessage_;
    // The innermost failing unit is reported: if A includes B and B fails, A's parser holds "B"
    // and passes that name up.
    errorUnit_ = unit.errorUnit_.isEmpty() ? name : unit.errorUnit_;
    return QString();
  }
  // Takes back the units included further down, so a later name in this program does not include
  // them again.
  usesList_ = unit.usesList_;
  const QString saved = unit.program_.SaveToText();
  return saved.mid(saved.indexOf(QStringLiteral("?>")) + 2);
}

void TscILParser::RecordError(const TscGrammarElement& e, int startPosition) {
  if (e.errorMessage.isEmpty() || !errorMessage_.isEmpty()) return;
  errorMessage_ = e.errorMessage;
  errorPos_ = FirstTokenPosition(startPosition);
  // Remembered with the message for WalkLoop, which drops such an error once a repetition has
  // succeeded.
  errorTerm_ = e.term;
}
