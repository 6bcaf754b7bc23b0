// rtf_rewrite <in.rtf> <out.rtf>: reads a rich text and writes it again
// through the rich edit's codec. rtf_rewrite --typed <out.rtf>: writes the
// document a user types in the editor window, in its default font, with
// each character effect and a list. The interoperability check hands both
// to a word processor.
#include "controls/richedit/rtf/rtf_reader.h"
#include "controls/richedit/rtf/rtf_writer.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextListFormat>

#include <cstdio>

namespace {

// Fills an empty document through one cursor. The order of the calls is the order of the text, so
// a new effect belongs before the list starts.
void TypeSample(QTextDocument& document) {
  // Set before any text, so runs inserted without a font of their own fall back to this one.
  document.setDefaultFont(TFont().ToQFont());
  QTextCursor cursor(&document);
  cursor.insertText(QStringLiteral("Typed "));
  const auto typed = [&cursor](const QString& text, auto&& set) {
    // A fresh format for each word keeps effects from adding up: the italic word is not bold as
    // well. The space after it goes in with an empty format, so the effect ends with the word.
    QTextCharFormat format;
    set(format);
    cursor.insertText(text, format);
    cursor.insertText(QStringLiteral(" "), QTextCharFormat());
  };
  typed(QStringLiteral("bold"), [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
  typed(QStringLiteral("italic"), [](QTextCharFormat& f) { f.setFontItalic(true); });
  typed(QStringLiteral("underline"), [](QTextCharFormat& f) { f.setFontUnderline(true); });
  typed(QStringLiteral("strike"), [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
  typed(QStringLiteral("highlight"), [](QTextCharFormat& f) { f.setBackground(QColor(255, 255, 0)); });
  typed(QStringLiteral("中文黑体"), [](QTextCharFormat& f) {
    f.setFontFamilies({QStringLiteral("黑体")});
    f.setFontPointSize(14);
  });
  // createList turns the cursor's current block into the first item; without this new block the
  // whole line of typed words would become a bullet.
  cursor.insertBlock();
  QTextListFormat bullets;
  bullets.setStyle(QTextListFormat::ListDisc);
  cursor.createList(bullets);
  cursor.insertText(QStringLiteral("first bullet"));
  // The new block copies the block format of the one before, list membership included, so this
  // line joins the same list.
  cursor.insertBlock();
  cursor.insertText(QStringLiteral("second bullet"));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  // Tested after the application object is built, because Qt takes its own options out of argc and
  // argv. In both modes argv[2] is the output.
  const bool typed = argc == 3 && QByteArray(argv[1]) == "--typed";
  if (argc != 3) {
    std::fprintf(stderr, "usage: rtf_rewrite <in.rtf> <out.rtf> | --typed <out.rtf>\n");
    return 2;
  }
  QTextDocument document;
  // The output is opened only after this block succeeds, so a failed read leaves an existing
  // output file as it was.
  try {
    if (typed) {
      TypeSample(document);
    } else {
      QFile in(QString::fromLocal8Bit(argv[1]));
      if (!in.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read ") + in.fileName());
      QTextCursor cursor(&document);
      ReadRtf(in.readAll(), cursor);
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "rtf_rewrite: %s\n", qPrintable(e.Message()));
    return 1;
  }
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly) || out.write(WriteRtf(document)) < 0) {
    std::fprintf(stderr, "rtf_rewrite: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
