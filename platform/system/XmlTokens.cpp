#include "platform/system/XmlTokens.h"

#include <QString>
#include <QXmlStreamReader>

namespace platform {

bool ReadXmlTokens(std::u16string_view document, std::vector<XmlToken>& tokens, std::string* error) {
  tokens.clear();
  // The text is decoded already: an encoding named in its declaration is not applied again.
  QXmlStreamReader reader(QString::fromUtf16(document.data(), static_cast<qsizetype>(document.size())));
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        tokens.push_back({XmlToken::Kind::Open, reader.name().toString().toStdU16String()});
        break;
      case QXmlStreamReader::EndElement:
        tokens.push_back({XmlToken::Kind::Close, reader.name().toString().toStdU16String()});
        break;
      case QXmlStreamReader::Characters:
        // The reader may hand one run of text over in pieces (around references and CDATA).
        if (!tokens.empty() && tokens.back().kind == XmlToken::Kind::Text) {
          tokens.back().text += reader.text().toString().toStdU16String();
        } else {
          tokens.push_back({XmlToken::Kind::Text, reader.text().toString().toStdU16String()});
        }
        break;
      default: break;
    }
  }
  if (!reader.hasError()) return true;
  if (error) *error = reader.errorString().toStdString();
  return false;
}

}  // namespace platform
