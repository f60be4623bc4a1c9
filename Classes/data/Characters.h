#pragma once
// The skeleton characters the user saved: the table "characters" of the
// device database (id, created in seconds, data as compact JSON {"type":
// the skeleton type, "parts": part group → skin}). At most MAX_CHARACTERS
// are kept; a new one beyond them takes the place of the oldest.

#include <string>

#include "engine/Array.h"
#include "engine/Dictionary.h"

namespace data {

class Characters {
public:
    static constexpr int MAX_CHARACTERS = 6;

    // Saves the JSON text as it stands; false when the database refused it.
    static bool addCharacter(const char* json);
    static bool addCharacter(const char* type, engine::Dictionary* parts);
    // {"type": type, "parts": {each key of parts: its text}}, compact.
    static std::string toJson(const char* type, engine::Dictionary* parts);
    // The saved characters, oldest first: dictionaries {"id": the id as
    // text, "type": text, "parts": dictionary of texts}. A row whose data is
    // no such object is left out.
    static engine::Array* getCharacters();
    static bool deleteCharacter(const char* id);
};

}  // namespace data
