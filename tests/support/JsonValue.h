#pragma once
// A small JSON reader for tests of what the command line prints: enough to walk a document and
// check its keys and types. Strict: anything that is not JSON throws.

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qs::test {

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;  // UTF-8 (escapes \uXXXX below U+0080 only)
    std::vector<JsonValue> array;
    std::map<std::string, JsonValue> object;

    bool Is(Type t) const { return type == t; }
    bool Has(const std::string& key) const { return type == Type::Object && object.count(key) > 0; }
    const JsonValue& operator[](const std::string& key) const { return object.at(key); }
    const JsonValue& operator[](std::size_t i) const { return array.at(i); }
    /// The keys of an object, sorted.
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (const auto& [k, v] : object)
            keys.push_back(k);
        return keys;
    }
};

/// Parses one JSON document (surrounding white space allowed); throws std::runtime_error otherwise.
JsonValue ParseJson(const std::string& text);

}  // namespace qs::test
