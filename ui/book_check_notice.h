// After a book opens, the same book check as `tallimo-cli check`: one warning naming the first
// few problems and how many there are. The book stays open either way.
#pragma once
#include <string>

#include "core/book.h"

namespace tallimo {

class Prompter;

// Checks the book just read from path (and the file itself); says nothing when it is sound.
void WarnAboutBookProblems(Prompter& prompter, const std::string& path, const Book& book);

}  // namespace tallimo
