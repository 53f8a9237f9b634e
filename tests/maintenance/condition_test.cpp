/*
 * Checks which conditions EvaluateCondition accepts, against one fixed set of variables. An
 * accepted condition must be true and its negation false, and a refused one must raise BadFormat
 * instead of counting as false.
 */
#include "maintenance/condition.h"

#include "support/faults.h"
#include "support/testing.h"

namespace zq {
namespace {

bool Holds(const QString& condition) {
    return EvaluateCondition(condition, {{"operation", "COMP PROG"},
                                         {"respid", 41},
                                         {"ndbver", 1.1},
                                         {"dvalid", QDate()},
                                         {"today", Day("2026-03-09")}});
}

TEST(Conditions, AreEvaluated) {
    // "true OR false AND false" is true only if AND binds tighter than OR: (true OR false) AND
    // false would be false.
    for (const QString condition :
         {".T.", "respid = 41", "RESPID<>-41", "ndbver >= 1.10 and ndbver < 2", "operation == 'COMP PROG  '",
          "operation != \"comp prog\"", "operation > 'COMP'", "today = {^2026-03-09}",
          "DATE() > {12/31/2025}", "dvalid = {}", "true OR false AND false", "NOT respid = 1",
          "respid=41.AND..NOT..F.", "(respid = 1) = FALSE"}) {
        EXPECT_TRUE(Holds(condition)) << qPrintable(condition);
        EXPECT_FALSE(Holds("NOT (" + condition + ")")) << qPrintable(condition);
    }
    // A blank condition holds.
    EXPECT_TRUE(Holds("  "));
}

TEST(Conditions, AnythingElseIsRefused) {
    // The two long ones nest 100'000 deep, which would exhaust the stack of an evaluator that
    // recursed without a limit.
    for (const QString& condition : QStringList{
             "respid", "respid =", "(true", "true true", "'open", "respid = '41'", "today > {13/45/2026}",
             "true OR unknown = 1", "respid + 1 = 42", "respid < inf", "FILE('x')", "1 = 1; DROP TABLE x",
             QString(100'000, '('), QString("NOT ").repeated(100'000)}) {
        EXPECT_EQ(FaultOf([&] { Holds(condition); }), ErrorNumber::BadFormat)
            << qPrintable(condition.left(40));
    }
}

}  // namespace
}  // namespace zq
