/*
 * Computes each statement figure as a left-to-right chain of rounded Extended additions and
 * subtractions over a MonitoringData's E and S amounts, and turns the final difference into the
 * pact verdict.
 */
#include "data/figures.h"

#include "data/number_format.h"

namespace monit12 {

// Every chain is written out term by term: the order of the operations is part of the result.

Extended totEntrCorrNette(const MonitoringData &d)
{
    return d.E(1) + d.E(2) + d.E(3) - d.E(4) - d.E(5) - d.E(6) - d.E(7) - d.E(8) - d.E(9) - d.E(10);
}

Extended totEntrateContoCapi(const MonitoringData &d)
{
    return d.E(11) - d.E(12) - d.E(13) - d.E(14) - d.E(15) - d.E(16) - d.E(17) - d.E(18);
}

Extended entrateFinaliNette(const MonitoringData &d)
{
    // This is one running chain rather than totEntrCorrNette plus totEntrateContoCapi. E11 joins
    // the running sum instead of a separately rounded subtotal, so the bits can differ from adding
    // the two figures.
    return d.E(1) + d.E(2) + d.E(3) - d.E(4) - d.E(5) - d.E(6) - d.E(7) - d.E(8) - d.E(9) - d.E(10)
        + d.E(11) - d.E(12) - d.E(13) - d.E(14) - d.E(15) - d.E(16) - d.E(17) - d.E(18);
}

Extended s1Spesecorr(const MonitoringData &d)
{
    return d.S(1) - d.S(2) - d.S(3) - d.S(4) - d.S(5) - d.S(6) - d.S(7);
}

Extended s2TotSpeseConCap(const MonitoringData &d)
{
    return d.S(8) - d.S(9) - d.S(10) - d.S(11) - d.S(12) - d.S(13) - d.S(14) - d.S(15) - d.S(16)
        - d.S(17) - d.S(18) - d.S(19);
}

Extended s3Spesefin(const MonitoringData &d)
{
    // S8 joins the running chain after S7 for the same reason, instead of adding s1Spesecorr and
    // s2TotSpeseConCap.
    return d.S(1) - d.S(2) - d.S(3) - d.S(4) - d.S(5) - d.S(6) - d.S(7) + d.S(8) - d.S(9) - d.S(10)
        - d.S(11) - d.S(12) - d.S(13) - d.S(14) - d.S(15) - d.S(16) - d.S(17) - d.S(18) - d.S(19);
}

Extended s5SaldoFin(const MonitoringData &d)
{
    return entrateFinaliNette(d) - s3Spesefin(d);
}

Extended s10Dif(const MonitoringData &d)
{
    // The same two chains as s5SaldoFin, then the adjustment and then the objective are
    // subtracted, each step rounded in that order.
    return entrateFinaliNette(d) - s3Spesefin(d) - d.RettificaNetta - d.Obiettivo;
}

bool pattoRispettato(Extended dif)
{
    // The verdict is judged on the cents-rounded value, so -0.004 prints 0,00 and counts as
    // respected.
    return !isPrintedNegative(dif);
}

const char *verdictCaption(Extended dif)
{
    return pattoRispettato(dif) ? kPattoRispettato : kPattoNonRispettato;
}

} // namespace monit12
