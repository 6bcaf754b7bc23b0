// Rich-text detection and a plain-text reader of RTF. The reader walks the
// bytes once: groups push and pop the state (skipped destination, \uc count);
// 8-bit bytes collect until text of another kind follows and are decoded as
// GBK, the code page of the program's stored texts.
#include "controls/foundation/rich_text.h"

#include "controls/foundation/field_lists.h"
#include "controls/foundation/rtf_tokenizer.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/gbk.h"
#include "platform/rtl/string_list.h"

#include <vector>

namespace {

// Destinations whose text a rich edit does not show.
bool IsHiddenDestination(const QByteArray& word) {
  static const char* const hidden[] = {
      "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "listtable",
      "listoverridetable", "rsidtbl", "generator", "themedata", "colorschememapping",
      "datastore", "latentstyles", "xmlnstbl", "header", "headerl", "headerr", "headerf",
      "footer", "footerl", "footerr", "footerf", "fldinst", "pntext", "pntxta", "pntxtb",
      "filetbl", "revtbl", "mmathPr", "nonesttables"};
  for (const char* name : hidden)
    if (word == name) return true;
  return false;
}

// Control words that stand for characters.
QString SymbolOfWord(const QByteArray& word) {
  struct Symbol {
    const char* word;
    const char16_t* text;
  };
  static const Symbol symbols[] = {
      {"par", u"\r\n"},      {"line", u"\r\n"},     {"cell", u"\r\n"},     {"nestcell", u"\r\n"},
      {"tab", u"\t"},        {"emdash", u"\u2014"}, {"endash", u"\u2013"}, {"bullet", u"\u2022"},
      {"lquote", u"\u2018"}, {"rquote", u"\u2019"}, {"ldblquote", u"\u201C"}, {"rdblquote", u"\u201D"}};
  for (const Symbol& s : symbols)
    if (word == s.word) return QString::fromUtf16(s.text);
  return QString();
}

class RtfTextReader {
public:
  explicit RtfTextReader(const QByteArray& in) : tokens_(in) {}

  QString Read() {
    for (RtfToken token = tokens_.Next(); token.kind != RtfToken::End; token = tokens_.Next()) {
      switch (token.kind) {
        case RtfToken::GroupStart:
          stack_.push_back(state_);
          break;
        case RtfToken::GroupEnd:
          if (!stack_.empty()) {
            state_ = stack_.back();
            stack_.pop_back();
          }
          break;
        case RtfToken::ControlWord: ControlWord(token); break;
        case RtfToken::ControlSymbol: ControlSymbol(token.symbol); break;
        case RtfToken::HexByte: Bytes(QByteArray(1, token.symbol)); break;
        case RtfToken::Text: Bytes(token.word); break;
        case RtfToken::Binary:
        case RtfToken::End: break;
      }
    }
    Flush();
    return out_;
  }

private:
  struct State {
    bool hidden = false;
    int unicodeSkip = 1;  // \ucN: fallback characters after each \u
  };

  void Flush() {
    if (bytes_.isEmpty()) return;
    out_ += GbkDecode(bytes_);
    bytes_.clear();
  }

  void Bytes(const QByteArray& bytes) {
    if (state_.hidden) return;
    const qsizetype skipped = qMin<qsizetype>(pendingSkip_, bytes.size());
    pendingSkip_ -= static_cast<int>(skipped);
    bytes_ += bytes.mid(skipped);
  }

  void Text(const QString& text) {
    if (state_.hidden) return;
    Flush();
    out_ += text;
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\\': case '{': case '}': Bytes(QByteArray(1, c)); break;
      case '~': Text(QString(QChar(0x00A0))); break;
      case '_': Text(QStringLiteral("-")); break;
      case '*': state_.hidden = true; break;
      case '\n': Text(QStringLiteral("\r\n")); break;
      default: break;
    }
  }

  void ControlWord(const RtfToken& token) {
    const QByteArray& word = token.word;
    if (word == "u" && token.hasParameter) {
      const int number = token.parameter;
      Text(QString(QChar(static_cast<char16_t>(number < 0 ? number + 65536 : number))));
      if (!state_.hidden) pendingSkip_ = state_.unicodeSkip;
    } else if (word == "uc" && token.hasParameter) {
      state_.unicodeSkip = qMax(0, token.parameter);
    } else if (IsHiddenDestination(word)) {
      state_.hidden = true;
    } else if (const QString symbol = SymbolOfWord(word); !symbol.isEmpty()) {
      Text(symbol);
    }
  }

  RtfTokenizer tokens_;
  State state_;
  std::vector<State> stack_;
  QString out_;
  QByteArray bytes_;
  int pendingSkip_ = 0;
};

}  // namespace

bool IsRichTextField(const TField* field, bool testContents) {
  if (!field || !field->IsBlob()) return false;
  if (const TStrings* types = GetControlTypeList(field->DataSet())) {
    const QString marker = field->FieldName() + QStringLiteral(";RichEdit");
    for (int i = 0; i < types->Count(); ++i)
      if (types->Get(i).startsWith(marker)) return true;
  }
  if (!testContents) return false;
  const auto* blob = static_cast<const TBlobField*>(field);
  return blob->AsBytes().left(5) == "{\\rtf";
}

QString RichTextToPlainText(const QByteArray& richText) {
  if (!richText.startsWith("{\\rtf")) return GbkDecode(richText);
  return RtfTextReader(richText).Read();
}
