// Reading a registered grammar into walkable elements and applying its
// "parser" settings to the tokenizer.
#include "script/grammar.h"

#include "script/language_registry.h"
#include "script/tokenizer.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace {

// Turns a grammar document into a tree of elements with looked-up attributes and linked rules, and
// passes its settings to the tokenizer. Select fetches the registered text through GrammarOf,
// which reuses a cached reading or calls ReadGrammar; that compiles each child of the root and
// links the references afterwards. The finished reading is shared between selections through a
// shared pointer, while the cache behind it is guarded by a mutex. Lookups of named sections
// accept a null parent and answer null, so a missing section needs no special handling along the
// way.
const TscXMLItem* ChildNamed(const TscXMLItem* item, const QString& name) {
  if (!item) return nullptr;
  const int index = item->Find(name);
  return index < 0 ? nullptr : item->Items(index);
}

// The lookup is case-sensitive, so the name must already be in lower case, as CompileElement
// passes it. A misspelled kind raises nothing here: it becomes a reference to a rule of that name.
TscGrammarKind KindOf(const QString& name) {
  static const QHash<QString, TscGrammarKind> kinds = {
      {QStringLiteral("char"), TscGrammarKind::Char},
      {QStringLiteral("keyword"), TscGrammarKind::Keyword},
      {QStringLiteral("ident"), TscGrammarKind::Ident},
      {QStringLiteral("number"), TscGrammarKind::Number},
      {QStringLiteral("string"), TscGrammarKind::String},
      {QStringLiteral("brstring"), TscGrammarKind::BrString},
      {QStringLiteral("eol"), TscGrammarKind::Eol},
      {QStringLiteral("sequence"), TscGrammarKind::Sequence},
      {QStringLiteral("switch"), TscGrammarKind::Switch},
      {QStringLiteral("optionalswitch"), TscGrammarKind::OptionalSwitch},
      {QStringLiteral("loop"), TscGrammarKind::Loop},
      {QStringLiteral("optionalloop"), TscGrammarKind::OptionalLoop},
      {QStringLiteral("optional"), TscGrammarKind::Optional},
  };
  return kinds.value(name, TscGrammarKind::Reference);
}

// Names it does not know are passed over, which matters because Select hands it every child of
// "parser", including the "keywords" and "errors" sections. The two switches react to "0" alone;
// other values leave the current setting as it is.
void ApplySetting(const TscXMLItem& setting, TscParser& tokenizer, bool& declarationsRequired) {
  const QString name = setting.Name.toLower();
  const QString value = setting.Prop(QStringLiteral("text"));
  if (name == u"identchars") tokenizer.SetIdentChars(value);
  else if (name == u"commentline1") tokenizer.CommentLine1 = value;
  else if (name == u"commentline2") tokenizer.CommentLine2 = value;
  else if (name == u"commentblock1") tokenizer.SetCommentBlock1(value);
  else if (name == u"commentblock2") tokenizer.SetCommentBlock2(value);
  else if (name == u"stringquotes") tokenizer.StringQuotes = value;
  else if (name == u"hexsequence") tokenizer.HexSequence = value;
  else if (name == u"skipchar") tokenizer.SkipChar = value;
  else if (name == u"declarevars" && value == u"0") declarationsRequired = false;
  else if (name == u"skipeol" && value == u"0") tokenizer.SkipEol = false;
}

TscGrammarElement CompileElement(const TscXMLItem& item, bool isRule, const TscXMLItem* errors) {
  TscGrammarElement element;
  element.name = item.Name.toLower();
  element.kind = isRule ? TscGrammarKind::Rule : KindOf(element.name);
  element.text = item.Prop(QStringLiteral("text")).toLower();
  element.node = item.Prop(QStringLiteral("node")).toLower();
  element.add = item.Prop(QStringLiteral("add"));
  // Records whether the attribute is written at all, so that an empty addtext can be told from an
  // absent one.
  element.hasAddText = item.Text.contains(QStringLiteral("addtext="), Qt::CaseInsensitive);
  element.addText = item.Prop(QStringLiteral("addtext"));
  const QString err = item.Prop(QStringLiteral("err"));
  // The err attribute is a key into the errors section. A key that is not found there leaves the
  // message empty, and then no error is recorded.
  if (!err.isEmpty())
    if (const TscXMLItem* message = ChildNamed(errors, err)) element.errorMessage = message->Prop(QStringLiteral("text"));
  element.term = item.Prop(QStringLiteral("term")) == u"1";
  const QString skip = item.Prop(QStringLiteral("skip"));
  // One attribute feeds two flags: "0" clears skipBlanks, "1" sets dropLoopError, and other values
  // leave both at their defaults.
  element.skipBlanks = skip != u"0";
  element.dropLoopError = skip == u"1";
  element.children.reserve(static_cast<std::size_t>(item.Count()));
  for (int i = 0; i < item.Count(); ++i) element.children.push_back(CompileElement(*item.Items(i), false, errors));
  return element;
}

// Must run after all rules have been read, since a rule may refer to itself or to one defined
// further down.
void ResolveReferences(TscGrammarElement& element, const QHash<QString, const TscGrammarElement*>& byName) {
  if (element.kind == TscGrammarKind::Reference) element.rule = byName.value(element.name, nullptr);
  for (auto& child : element.children) ResolveReferences(child, byName);
}

std::shared_ptr<const TscGrammar::Loaded> ReadGrammar(const QString& text) {
  auto loaded = std::make_shared<TscGrammar::Loaded>();
  loaded->document.LoadFromText(text);
  const TscXMLItem* root = loaded->document.Root();
  const TscXMLItem* errors = ChildNamed(ChildNamed(root, QStringLiteral("parser")), QStringLiteral("errors"));
  for (int i = 0; i < root->Count(); ++i) {
    // Each rule is allocated on its own, so the pointers in byName and in the references stay
    // valid while the vector grows.
    loaded->rules.push_back(std::make_unique<TscGrammarElement>(CompileElement(*root->Items(i), true, errors)));
    // When a name is defined twice the first definition is the one found; the later one is still
    // kept in rules.
    if (!loaded->byName.contains(loaded->rules.back()->name))
      loaded->byName.insert(loaded->rules.back()->name, loaded->rules.back().get());
  }
  for (auto& rule : loaded->rules) ResolveReferences(*rule, loaded->byName);
  return loaded;
}

struct CachedGrammar {
  QString text;
  std::shared_ptr<const TscGrammar::Loaded> loaded;
};

// Reading a grammar costs far more than compiling a small program with it.
// A language registered again with another text is read again.
std::shared_ptr<const TscGrammar::Loaded> GrammarOf(const QString& language) {
  static QMutex mutex;
  static QHash<QString, CachedGrammar> cache;  // by lower-case language name
  const QString text = LanguageGrammar(language);
  // The lock is held while a grammar is read, so a second thread asking for the same language
  // waits and then finds it ready.
  const QMutexLocker lock(&mutex);
  CachedGrammar& cached = cache[language.toLower()];
  // If reading throws, the entry keeps its former content and the next call tries again.
  // Selections that hold the earlier reading keep it alive through their shared pointer.
  if (!cached.loaded || cached.text != text) cached = {text, ReadGrammar(text)};
  return cached.loaded;
}

}  // namespace

TscGrammar::TscGrammar() { noTypes_.Name = QStringLiteral("types"); }

TscGrammar::~TscGrammar() = default;

void TscGrammar::Select(const QString& language, TscParser& tokenizer, bool& declarationsRequired) {
  tokenizer.Clear();
  loaded_.reset();  // an unknown language leaves no rules to walk
  loaded_ = GrammarOf(language);
  const TscXMLItem* parser = ChildNamed(loaded_->document.Root(), QStringLiteral("parser"));
  if (const TscXMLItem* keywords = ChildNamed(parser, QStringLiteral("keywords")))
    for (int i = 0; i < keywords->Count(); ++i) tokenizer.AddKeyword(keywords->Items(i)->Name);
  for (int i = 0; parser && i < parser->Count(); ++i) ApplySetting(*parser->Items(i), tokenizer, declarationsRequired);
}

// The reference points into the selected grammar, so it should not be kept across another Select,
// which may release that grammar.
const TscGrammarElement& TscGrammar::Rule(const QString& name) const {
  const TscGrammarElement* rule = loaded_ ? loaded_->byName.value(name.toLower(), nullptr) : nullptr;
  return rule ? *rule : missingRule_;
}

const TscXMLItem& TscGrammar::Types() const {
  const TscXMLItem* types = loaded_ ? ChildNamed(loaded_->document.Root(), QStringLiteral("types")) : nullptr;
  return types ? *types : noTypes_;
}
