// The scanners every report expression goes through: bracketed names, words,
// quoted literals and argument lists. Positions are 0-based character indexes.
#pragma once

#include <QtCore/QString>

// With start at a "[", the text between it and its matching "]" (nested
// brackets counted, brackets inside quotes ignored); end becomes the index of
// that "]". Without a "[" at start, or without a match, the result is empty
// and end equals start.
QString ScanBrackets(const QString& text, int start, int& end);

// Skips characters up to the blank, then reads up to a terminator (line
// break, blank, ( ) * + - / < = > [ ;); nothing terminates inside double
// quotes. position ends at the terminator.
QString ScanWord(const QString& text, int& position);

// The literal from the quote at position to its closing quote, quotes
// included; a doubled quote stays inside. position ends after it.
QString ScanQuoted(const QString& text, int& position);

// With position at a "(": the texts before the first, between the first and
// second, and after the second outer comma up to the matching ")". position
// ends after the ")". Unbalanced parentheses raise EbrExpressionError
// naming the text.
void SplitArguments(const QString& text, int& position, QString& first, QString& second,
                    QString& third);

// Whether the parentheses of text pair as SplitArguments reads them: an
// argument (an array index) that does not pair would end its call early or
// never.
bool ParenthesesPair(const QString& text);

// The reason given for parentheses that do not pair in text.
QString UnpairedParentheses(const QString& text);
