#include "XmlDocumentParser.h"

#include <expat.h>

#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace QV {
namespace {

String FromUtf8(const char* text, int32_t length)
{
    String out;
    out.AssignNarrow(text, length);
    return out;
}

// A document's names and values repeat: a few hundred different ones in
// thousands of elements. Each short one is converted once and then shared.
class TextCache {
public:
    String Get(std::string_view utf8)
    {
        if (utf8.size() > kLongestShared) return FromUtf8(utf8.data(), static_cast<int32_t>(utf8.size()));
        if (const auto it = mTexts.find(utf8); it != mTexts.end()) return it->second;
        String text = FromUtf8(utf8.data(), static_cast<int32_t>(utf8.size()));
        mTexts.emplace(std::string(utf8), text);
        return text;
    }

private:
    static constexpr size_t kLongestShared = 64;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, String, Hash, std::equal_to<>> mTexts;
};

struct ParseContext {
    XML_Parser parser;
    IXmlHandler& handler;
    std::optional<XmlParseError> failure;
    TextCache texts;

    // Runs one handler call; an exception stops the parser instead of unwinding.
    template <class F>
    void Guarded(const char* element, F&& call)
    {
        if (failure) return;
        try {
            call();
        } catch (const std::exception& e) {
            Fail(element, e.what());
        } catch (...) {
            Fail(element, "unknown exception");
        }
    }

    void Fail(const char* element, const char* text)
    {
        XmlParseError error;
        error.text = FromUtf8(text, -1);
        error.line = static_cast<int32_t>(XML_GetCurrentLineNumber(parser));
        if (element) error.element = FromUtf8(element, -1);
        failure = error;
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* context = static_cast<ParseContext*>(data);
    context->Guarded(name, [&] {
        XmlAttributes map;
        for (const XML_Char** a = attributes; a[0] && a[1]; a += 2)
            map.Set(std::string_view(a[0]), context->texts.Get(a[1]));
        const auto line = static_cast<int32_t>(XML_GetCurrentLineNumber(context->parser));
        context->handler.StartElement(context->texts.Get(name), map, line);
    });
}

void XMLCALL OnEnd(void* data, const XML_Char* name)
{
    auto* context = static_cast<ParseContext*>(data);
    context->Guarded(name, [&] { context->handler.EndElement(context->texts.Get(name)); });
}

void XMLCALL OnText(void* data, const XML_Char* text, int length)
{
    auto* context = static_cast<ParseContext*>(data);
    context->Guarded(nullptr, [&] {
        context->handler.CharacterData(context->texts.Get(std::string_view(text, static_cast<size_t>(length))));
    });
}

struct ParserDeleter {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

}  // namespace

QVResult ParseXmlDocument(const void* bytes, size_t length, IXmlHandler& handler, XmlParseError& error)
{
    if (length > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = XmlParseError{String(u"document too large"), 0, String()};
        return E_FAIL;
    }
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    if (!parser) {
        error = XmlParseError{String(u"out of memory"), 0, String()};
        return E_FAIL;
    }
    ParseContext context{parser.get(), handler, std::nullopt, {}};
    XML_SetUserData(parser.get(), &context);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnText);
    const XML_Status status =
        XML_Parse(parser.get(), static_cast<const char*>(bytes), static_cast<int>(length), XML_TRUE);
    if (context.failure) {
        error = *context.failure;
        return E_FAIL;
    }
    if (status != XML_STATUS_OK) {
        error.text = FromUtf8(XML_ErrorString(XML_GetErrorCode(parser.get())), -1);
        error.line = static_cast<int32_t>(XML_GetCurrentLineNumber(parser.get()));
        error.element = String();
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace QV
