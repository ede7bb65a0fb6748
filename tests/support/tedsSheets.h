#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Valid TEDS data sheets made with the test encoder: one per template the module knows, chains of
// the templates that are only measured, and legacy chains. Tests walk them; they seed the fuzzer.
namespace nQZTEST {

struct tTedsSheet {
    std::string name;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> templateIDs; // the chain, in stream order
    std::string encoderError;         // what the encoder refused; empty for a good sheet
};

std::vector<tTedsSheet> tedsSampleSheets();

// The data sheets of the TEDS examples (examples/NAME.ted), from known values:
// - teds-voltage: 0 to 100 psi over 0 to 10 V;
// - teds-thermocouple: type K, 0 to 500 degC, its cold junction at 0 degC;
// - teds-voltage-table: teds-voltage with a calibration table, +1 psi at 5 V and 0 at both ends;
// - teds-voltage-curve: teds-voltage with a calibration curve, P = 0.8 E + 0.002 E^2 in percent of
//   the spans;
// - teds-bridge-table: a 0 to 100 psi full bridge of 350 ohm over 0 to 2 mV/V with a calibration
//   table, +0.5 psi at half the span and 0 at both ends.
std::vector<tTedsSheet> tedsExampleSheets();

} // namespace nQZTEST
