// The statement's computed figures: each one left-to-right chain in extended precision.
#pragma once

#include "data/monitoring_data.h"

namespace monit12 {

Extended totEntrCorrNette(const MonitoringData &d); // E1+E2+E3-E4-...-E10
Extended totEntrateContoCapi(const MonitoringData &d); // E11-E12-...-E18
Extended entrateFinaliNette(const MonitoringData &d); // EF N: E1..E18 as one chain
Extended s1Spesecorr(const MonitoringData &d); // S1-S2-...-S7
Extended s2TotSpeseConCap(const MonitoringData &d); // S8-S9-...-S19
Extended s3Spesefin(const MonitoringData &d); // SF N: S1..S19 as one chain
Extended s5SaldoFin(const MonitoringData &d); // SFIN = EF N - SF N
Extended s10Dif(const MonitoringData &d); // DIF = EF N - SF N - RettificaNetta - OB

inline constexpr const char *kPattoRispettato = "Patto rispettato";
inline constexpr const char *kPattoNonRispettato = "Patto NON rispettato";

// The verdict on the difference as it is printed (rounded to cents): a printed negative
// amount means the pact was not respected; 0,00 or more means it was.
bool pattoRispettato(Extended dif);
const char *verdictCaption(Extended dif);

} // namespace monit12
