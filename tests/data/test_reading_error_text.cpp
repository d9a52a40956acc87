/*
 * Table test of errorBoxText and errorTextWithPlace on rows of an error message and a place. The
 * box text gets a closing full stop after letters, digits and non-ASCII endings, including an
 * ending outside the basic plane. An empty message stays empty, and endings such as a full stop, a
 * comma or a bracket are kept as they are. With a place, a short place is appended in parentheses.
 * A place that is a sentence of its own follows as a second sentence with its own full stop.
 */
#include "data/reading_error_text.h"

#include "tests/data/table_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace monit12 {
namespace {

using test::PrintTo;
// Inputs are error and place; box and withPlace are the two outputs expected. Place is empty in
// the rows that only test how the sentence is closed.
struct ErrorTextRow
{
    std::string name;
    std::string error;
    std::string place;
    std::string box; // errorBoxText(error)
    std::string withPlace; // errorTextWithPlace(error, place)
};

class ReadingErrorText : public testing::TestWithParam<ErrorTextRow>
{
};

TEST_P(ReadingErrorText, EndsTheSentenceAndAddsThePlace)
{
    const ErrorTextRow &row = GetParam();
    EXPECT_EQ(errorBoxText(row.error), row.box);
    EXPECT_EQ(errorTextWithPlace(row.error, row.place), row.withPlace);
}

// A message ending in a letter, shared by the rows that need a full stop added and by those that
// also append a place.
const std::string kBlank = "'              ' is not a valid floating point value";

// "Valore errato." keeps its single stop and does not get a second, while "Riga 12" becomes "Riga
// 12.". Whenever place is empty, both functions must give the same text.
INSTANTIATE_TEST_SUITE_P(Rows, ReadingErrorText,
    testing::Values(ErrorTextRow { "EndsWithAFullStop", "Valore errato.", "", "Valore errato.",
                        "Valore errato." },
        ErrorTextRow { "EndsWithALetter", kBlank, "", kBlank + ".", kBlank + "." },
        ErrorTextRow { "EndsWithADigit", "Riga 12", "", "Riga 12.", "Riga 12." },
        // Characters that sort before "." close the text as they are.
        ErrorTextRow { "EndsWithABracket", "Valore errato (S6)", "", "Valore errato (S6)",
            "Valore errato (S6)" },
        ErrorTextRow { "EndsWithAComma", "Valore,", "", "Valore,", "Valore," },
        ErrorTextRow {
            "EndsWithAnAccent", "Comune di Cantù", "", "Comune di Cantù.", "Comune di Cantù." },
        ErrorTextRow {
            "EndsWithTheEuroSign", "Importo in €", "", "Importo in €.", "Importo in €." },
        ErrorTextRow { "EndsOutsideTheBasicPlane", "Segno \U0001D11E", "", "Segno \U0001D11E.",
            "Segno \U0001D11E." },
        ErrorTextRow { "Empty", "", "", "", "" },
        ErrorTextRow { "LineAndPositions", kBlank, "riga 25, posizioni 10-23", kBlank + ".",
            kBlank + ". (riga 25, posizioni 10-23)" },
        ErrorTextRow { "LineAlone", "Riga troppo lunga.", "riga 3", "Riga troppo lunga.",
            "Riga troppo lunga. (riga 3)" },
        // The lines a file lacks are a sentence of their own, ended as the error is.
        ErrorTextRow { "MissingLines", "'' is not a valid floating point value",
            "Mancano le righe da 2 a 38: il file finisce alla riga 1",
            "'' is not a valid floating point value.",
            "'' is not a valid floating point value. Mancano le righe da 2 a 38: il file "
            "finisce alla riga 1." },
        ErrorTextRow { "EmptyFile", "File vuoto", "Il file è vuoto: mancano tutte le 38 righe",
            "File vuoto.", "File vuoto. Il file è vuoto: mancano tutte le 38 righe." }),
    test::rowName<ErrorTextRow>);

} // namespace
} // namespace monit12
