// A URL-link cell's text: "caption#address", or one text that is both.
#pragma once

#include <QtCore/QString>

void SplitURLLink(const QString& text, QString& caption, QString& address);
