// The LAPACK routines the matrix routines call. No C header for them is installed, so they are
// declared here as gfortran compiles them: every argument by address, and one hidden trailing
// length (size_t) for each character argument. Leaving the length out is undefined behaviour.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQZTOVK100 {
// LAPACK's INTEGER in the usual (LP64) builds.
using tLapackInt = int32_t;
} // namespace nQZTOVK100

extern "C" {
void dgesdd_(const char* jobz, const nQZTOVK100::tLapackInt* m, const nQZTOVK100::tLapackInt* n, double* a,
             const nQZTOVK100::tLapackInt* lda, double* s, double* u, const nQZTOVK100::tLapackInt* ldu,
             double* vt, const nQZTOVK100::tLapackInt* ldvt, double* work,
             const nQZTOVK100::tLapackInt* lwork, nQZTOVK100::tLapackInt* iwork, nQZTOVK100::tLapackInt* info,
             size_t jobzLength);
// dgelqf_ and dorglq_ take no character argument, hence no hidden length.
void dgelqf_(const nQZTOVK100::tLapackInt* m, const nQZTOVK100::tLapackInt* n, double* a,
             const nQZTOVK100::tLapackInt* lda, double* tau, double* work,
             const nQZTOVK100::tLapackInt* lwork, nQZTOVK100::tLapackInt* info);
void dorglq_(const nQZTOVK100::tLapackInt* m, const nQZTOVK100::tLapackInt* n,
             const nQZTOVK100::tLapackInt* k, double* a, const nQZTOVK100::tLapackInt* lda, const double* tau,
             double* work, const nQZTOVK100::tLapackInt* lwork, nQZTOVK100::tLapackInt* info);
}
