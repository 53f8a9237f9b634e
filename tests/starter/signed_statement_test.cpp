/*
 * Checks how ReadStatement turns the comment of a signature into a file name, a place and an
 * update number. A table of texts runs through one loop, which compares the three fields, or
 * expects nothing where the text is incomplete, ambiguous or out of range.
 */
#include "starter/signed_statement.h"

#include "support/testing.h"

namespace zq {
namespace {

TEST(SignedStatement, IsReadOnlyWithEachFieldOnceAPlaceAndANumberTheVersionTableHolds) {
    const struct {
        const char* text;
        // Empty where the text must be refused. Keys and places match in any case, spaces around
        // them are dropped and unknown keys such as made are passed over, but a known key given
        // twice refuses the whole text. The largest number accepted is 2147483647; one more is
        // refused.
        std::optional<SignedStatement> read;
    } cases[] = {
        {"FILENAME=ZEMBTARIFF; where_put=PROG DIR; update_num=12", {{"ZEMBTARIFF", Place::Program, 12}}},
        {" update_num = 7 ;filename= ZQSTART ;WHERE_PUT= data dir ; made=2026-12-29",
         {{"ZQSTART", Place::Data, 7}}},
        {"FILENAME=ZEMBTARIFF; where_put=PROG DIR; update_num=12; ", {{"ZEMBTARIFF", Place::Program, 12}}},
        {"FILENAME=ZEMBTARIFF; where_put=PROG DIR; update_num=2147483647",
         {{"ZEMBTARIFF", Place::Program, 2147483647}}},
        // What minisign writes when it is told nothing.
        {"timestamp:1767000000\tfile:ZEMBTARIFF", std::nullopt},
        {"FILENAME=ZEMBTARIFF; where_put=PROG DIR", std::nullopt},
        {"FILENAME=; where_put=PROG DIR; update_num=12", std::nullopt},
        {"FILENAME=ZEMBTARIFF; FILENAME=ZQSTART; where_put=PROG DIR; update_num=12", std::nullopt},
        {"FILENAME=ZEMBTARIFF; where_put=ELSEWHERE; update_num=12", std::nullopt},
        {"FILENAME=ZEMBTARIFF; where_put=PROG DIR; update_num=2147483648", std::nullopt},
        // Cut to 32 bits, this would be update 1.
        {"FILENAME=ZEMBTARIFF; where_put=PROG DIR; update_num=4294967297", std::nullopt},
        {"FILENAME=ZEMBTARIFF; where_put=PROG DIR; update_num=12; UPDATE_NUM=13", std::nullopt},
        {"FILENAME=ZEMBTARIFF; where_put=PROG DIR; update_num=-1", std::nullopt},
        {"FILENAME=ZEMBTARIFF; where_put=PROG DIR; update_num=+1", std::nullopt},
        {"FILENAME=ZEMBTARIFF; where_put=PROG DIR; update_num=1.0", std::nullopt},
        {"FILENAME=ZEMBTARIFF; where_put=PROG DIR; update_num", std::nullopt},
    };
    for (const auto& [text, read] : cases) {
        SCOPED_TRACE(text);
        const std::optional<SignedStatement> statement = ReadStatement(text);
        // An assertion, not an expectation, because the lines below dereference both optionals.
        ASSERT_EQ(statement.has_value(), read.has_value());
        if (read) {
            EXPECT_EQ(statement->file, read->file);
            EXPECT_EQ(statement->place, read->place);
            EXPECT_EQ(statement->number, read->number);
        }
    }
}

}  // namespace
}  // namespace zq
