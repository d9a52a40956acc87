// Signing one statement in memory with each kind of key, as a batch would: the key opened
// once, then the PDF read, its update written and the signature made each time.
// Usage: bench_signing STATEMENT.pdf PKI_DIR (a folder made by tests/signing/make-test-pki).
#include "signing/key_source.h"
#include "signing/pdf_signing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace monit12;

namespace {

std::string g_statement;
std::string g_pki;

void signStatement(benchmark::State &state, const std::string &name)
{
    const auto key = openSigningKey({ g_pki + "/" + name + ".p12", {}, {}, {} }, "test-password");
    for (auto _ : state)
        benchmark::DoNotOptimize(signPdf(g_statement, *key, { 1, {} }).size());
}

} // namespace

BENCHMARK_CAPTURE(signStatement, Rsa2048, std::string("rsa2048"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(signStatement, P256, std::string("p256"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(signStatement, P384, std::string("p384"))->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_signing STATEMENT.pdf PKI_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    g_statement.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    g_pki = argv[2];
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
