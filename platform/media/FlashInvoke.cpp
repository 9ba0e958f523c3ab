/*
 * Between is the scanning step: each reader finds an opening marker and the next closing one, and
 * UnescapeXml decodes what lies between. InvokeStringArguments tracks only <object> nesting to
 * skip strings inside objects; InvokeProperty hands the text after a property's tag to ValueText.
 * Writing goes the other way, with EscapeXml applied to every name, id and value.
 */
#include "platform/media/FlashInvoke.h"

namespace platform {
namespace {

// The text between `open` and the next `close` from `from` on; npos-safe.
std::u16string_view Between(std::u16string_view text, std::u16string_view open, std::u16string_view close,
                            std::size_t from = 0, std::size_t* end = nullptr) {
  const std::size_t start = text.find(open, from);
  if (start == std::u16string_view::npos) return {};
  const std::size_t body = start + open.size();
  const std::size_t stop = text.find(close, body);
  if (stop == std::u16string_view::npos) return {};
  // end is written only on success, so a caller that starts it at 0 still sees 0 when the close is
  // missing. Example: "<a>x</a>" with "<a>" and "</a>" gives "x" and end 8.
  if (end) *end = stop + close.size();
  return text.substr(body, stop - body);
}

// The value of one argument or property element.
std::u16string ValueText(std::u16string_view element) {
  if (element.starts_with(u"<true/>")) return u"true";
  if (element.starts_with(u"<false/>")) return u"false";
  for (std::u16string_view tag : {u"string", u"number"}) {
    std::u16string open(u"<"), close(u"</");
    open.append(tag).append(u">");
    close.append(tag).append(u">");
    // The value must begin right at the element's start, so whitespace after the property tag, or
    // an object or null value, reads as empty.
    if (element.starts_with(open)) return UnescapeXml(Between(element, open, close));
  }
  return {};
}

}  // namespace

std::u16string InvokeName(std::u16string_view request) {
  const std::size_t invoke = request.find(u"<invoke");
  if (invoke == std::u16string_view::npos) return {};
  return UnescapeXml(Between(request, u"name=\"", u"\"", invoke));
}

std::vector<std::u16string> InvokeStringArguments(std::u16string_view request) {
  std::vector<std::u16string> strings;
  std::size_t end = 0;
  const std::u16string_view arguments = Between(request, u"<arguments>", u"</arguments>", 0, &end);
  std::size_t pos = 0;
  int object_depth = 0;
  while (pos < arguments.size()) {
    const std::size_t tag = arguments.find(u'<', pos);
    if (tag == std::u16string_view::npos) break;
    const std::u16string_view rest = arguments.substr(tag);
    if (rest.starts_with(u"<object>")) {
      // Only <object> tags change the depth:
      // <string>a</string><object>...<string>b</string>...</object> gives just "a".
      ++object_depth;
    } else if (rest.starts_with(u"</object>")) {
      --object_depth;
    } else if (rest.starts_with(u"<string>")) {
      std::size_t after = 0;
      const std::u16string_view text = Between(arguments, u"<string>", u"</string>", tag, &after);
      if (object_depth == 0) strings.push_back(UnescapeXml(text));
      // An unterminated <string> leaves after at 0 and ends the scan.
      if (after == 0) break;
      pos = after;
      continue;
    }
    pos = tag + 1;
  }
  return strings;
}

std::u16string InvokeProperty(std::u16string_view request, std::u16string_view id) {
  const std::u16string open = u"<property id=\"" + std::u16string(id) + u"\">";
  const std::size_t start = request.find(open);
  if (start == std::u16string_view::npos) return {};
  // The first property with this id wins, even one nested deep inside an object.
  return ValueText(request.substr(start + open.size()));
}

std::u16string BuildInvokeWithObject(std::u16string_view name,
                                     const std::vector<std::pair<std::u16string, std::u16string>>& properties) {
  std::u16string text = u"<invoke name=\"" + EscapeXml(name) + u"\" returntype=\"xml\"><arguments><object>";
  for (const auto& [id, value] : properties)
    text += u"<property id=\"" + EscapeXml(id) + u"\"><string>" + EscapeXml(value) + u"</string></property>";
  return text + u"</object></arguments></invoke>";
}

std::u16string EscapeXml(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      // Apostrophes pass through unchanged, though UnescapeXml reads &apos;.
      case u'"': out += u"&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::u16string UnescapeXml(std::u16string_view text) {
  static constexpr std::pair<std::u16string_view, char16_t> kEntities[] = {
      {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == u'&') {
      for (const auto& [entity, c] : kEntities) {
        if (text.substr(i).starts_with(entity)) {
          out += c;
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    // One pass: "&amp;lt;" gives "&lt;", not "<"; unknown entities, numeric ones among them, are
    // copied as written.
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace platform
