/*
 * Reads a JSON text into a JsonValue tree by recursive descent. ParseJson makes a Parser whose
 * single position moves forward through the text; Document reads one value, and Value calls String
 * for strings and itself for members and elements. Each step leaves the position just past what it
 * consumed, and a failure throws with the current offset, so a caller gets a whole tree or an
 * exception.
 */
#include "support/JsonValue.h"

#include <cstdlib>

namespace qs::test {

namespace {

class Parser {
public:
    explicit Parser(const std::string& text) : s_(text) {}

    JsonValue Document()
    {
        JsonValue v = Value();
        Space();
        if (at_ != s_.size())
            Fail("text after the document");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(at_));
    }

    void Space()
    {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t'))
            ++at_;
    }

    // Skips white space first, even when the character then does not match, so a failed Take may
    // still move the position.
    bool Take(char c)
    {
        Space();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void Expect(char c)
    {
        if (!Take(c))
            Fail(std::string("'") + c + "' expected");
    }

    // Moves only on a match, so Value can try one word after another from the same place.
    bool Word(const char* w)
    {
        const std::string word = w;
        if (s_.compare(at_, word.size(), word) != 0)
            return false;
        at_ += word.size();
        return true;
    }

    std::string String()
    {
        Expect('"');
        std::string out;
        while (true) {
            if (at_ >= s_.size())
                Fail("unterminated string");
            const char c = s_[at_++];
            if (c == '"')
                return out;
            // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would be
            // negative and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                Fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= s_.size())
                Fail("unterminated escape");
            const char e = s_[at_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (at_ + 4 > s_.size())
                    Fail("short \\u escape");
                const long code = std::strtol(s_.substr(at_, 4).c_str(), nullptr, 16);
                if (code >= 0x80)
                    Fail("\\u escape above U+007F is not read by this reader");
                out += static_cast<char>(code);
                at_ += 4;
                break;
            }
            default: Fail("unknown escape");
            }
        }
    }

    JsonValue Value()
    {
        Space();
        if (at_ >= s_.size())
            Fail("value expected");
        JsonValue v;
        const char c = s_[at_];
        if (c == '{') {
            v.type = JsonValue::Type::Object;
            ++at_;
            // The empty object is taken here because the loop below needs at least one member; for
            // the same reason a comma before the closing brace fails.
            if (Take('}'))
                return v;
            do {
                Space();
                std::string key = String();
                Expect(':');
                if (v.object.count(key) > 0)
                    Fail("key \"" + key + "\" twice");
                v.object[key] = Value();
            } while (Take(','));
            Expect('}');
        } else if (c == '[') {
            v.type = JsonValue::Type::Array;
            ++at_;
            if (Take(']'))
                return v;
            do
                v.array.push_back(Value());
            while (Take(','));
            Expect(']');
        } else if (c == '"') {
            v.type = JsonValue::Type::String;
            v.string = String();
        } else if (Word("true") || Word("false")) {
            v.type = JsonValue::Type::Bool;
            // The position is now past the word: "true" ends in 'u', 'e' and "false" in 's', 'e',
            // so the last letter but one tells them apart.
            v.boolean = s_[at_ - 1] == 'e' && s_[at_ - 2] == 'u';
        } else if (Word("null")) {
            v.type = JsonValue::Type::Null;
        } else {
            const char* begin = s_.c_str() + at_;
            char* end = nullptr;
            v.number = std::strtod(begin, &end);
            // strtod leaves end at begin when it finds no number, which also catches the ']' in
            // "[1,]".
            if (end == begin)
                Fail("value expected");
            v.type = JsonValue::Type::Number;
            at_ += static_cast<std::size_t>(end - begin);
        }
        return v;
    }

    // Only a reference: the text must outlive the Parser, as it does within ParseJson's one
    // expression.
    const std::string& s_;
    std::size_t at_ = 0;
};

}  // namespace

JsonValue ParseJson(const std::string& text)
{
    return Parser(text).Document();
}

}  // namespace qs::test
