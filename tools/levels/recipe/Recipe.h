#pragma once
// A level recipe: the readable text a level is written in (data/levels/*.level), one piece per
// statement, each with named arguments. The format is described in tools/levels/README.md.
//
// Parsing checks the words and their arguments; the generator (LevelGenerator.h) checks what
// needs the whole level (positions inside the field, names, gate partners...). Both collect
// every error of a recipe rather than stopping at the first, each as "file:line: reason".

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace recipe {

// One argument's values: numbers, or one word (a name).
struct Arg {
    std::vector<double> numbers;
    std::string word;
};

// One statement: `kind [name] key values... flag ...`.
struct Piece {
    int line = 0;
    std::string kind;
    std::string name;                  // empty: the generator picks the default name
    std::vector<double> positional;    // the numbers right after the word (start, keypos)
    std::map<std::string, Arg> args;   // named arguments and flags (flags have no values)

    bool Has(const std::string& key) const { return args.count(key) != 0; }
    double Num(const std::string& key, double fallback, int index = 0) const;
};

struct Recipe {
    std::string source;   // the file name errors are reported against
    std::string name;     // the level's resource name, e.g. "Level_1_3" or "ChaLv_1"
    int line = 0;         // the `level` line
    int difficulty = 1;
    std::vector<Piece> pieces;  // in recipe order, the `level` statement not included
};

struct ParseResult {
    Recipe recipe;
    std::vector<std::string> errors;  // "file:line: reason", in line order
    bool Ok() const { return errors.empty(); }
};

ParseResult ParseRecipe(std::string_view text, const std::string& source);

}  // namespace recipe
