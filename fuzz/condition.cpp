/*
 * Evaluates the input as a UTF-8 condition over a date, a number, a text and a flag; zq::Error
 * counts as a proper refusal.
 */
#include "maintenance/condition.h"

#include "platform/os/error.h"

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size) {
    const zq::Record names = {{"today", QDate(2026, 3, 9)}, {"number", 1.5}, {"text", "GAS"}, {"flag", true}};
    try {
        (void)zq::EvaluateCondition(QString::fromUtf8(data, static_cast<qsizetype>(size)), names);
    } catch (const zq::Error&) {
        return 0;
    }
    return 0;
}
