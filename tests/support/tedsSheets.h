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

} // namespace nQZTEST
