// Micro-benchmarks of the shared unit, without a console: the reads take a large text from
// memory, and what the builders print goes to /dev/null. Each case reports items a second; the
// builder cases run at several lengths and fit the cost to n, so a slip into quadratic shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <random>
#include <string>
#include <unistd.h>

#include "console/input.h"
#include "console/input_buffer.h"
#include "list/list.h"

namespace {

// The answers for an n-number list entry, as a script pipes them in: each number on its own
// line, followed by the continuation answer (1, and 0 after the last).
std::string entryAnswers(int count)
{
    std::mt19937 generator(1);
    std::uniform_int_distribution<int> number(-1000000000, 999999999);
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 14);
    for (int i = 1; i <= count; ++i) {
        text += std::to_string(number(generator));
        text += i < count ? "\n1\n" : "\n0\n";
    }
    return text;
}

// Words of 1 to 11 letters (a person's name at its longest), blanks and line ends between.
std::string wordText(int count)
{
    std::mt19937 generator(2);
    std::uniform_int_distribution<int> length(1, 11);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string text;
    for (int i = 0; i < count; ++i) {
        for (int n = length(generator); n > 0; --n)
            text += static_cast<char>(letter(generator));
        text += i % 8 == 7 ? '\n' : ' ';
    }
    return text;
}

// Lines of 0 to 79 characters, blanks among them, each ended by LF.
std::string lineText(int count)
{
    std::mt19937 generator(3);
    std::uniform_int_distribution<int> length(0, 79);
    std::uniform_int_distribution<int> character(' ', '~');
    std::string text;
    for (int i = 0; i < count; ++i) {
        for (int n = length(generator); n > 0; --n)
            text += static_cast<char>(character(generator));
        text += '\n';
    }
    return text;
}

// While it lives, standard output goes to /dev/null, so the builders' prompts cost their
// formatting and buffering but no console. The report is printed after it has gone.
struct OutputDiscarded {
    int saved;
    OutputDiscarded()
    {
        std::fflush(stdout);
        saved = ::dup(1);
        int sink = ::open("/dev/null", O_WRONLY);
        ::dup2(sink, 1);
        ::close(sink);
    }
    ~OutputDiscarded()
    {
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }
    OutputDiscarded(const OutputDiscarded&) = delete;
    OutputDiscarded& operator=(const OutputDiscarded&) = delete;
};

constexpr int largeCount = 1 << 20;

void readIntegers(benchmark::State& state)
{
    static const std::string text = entryAnswers(largeCount);
    long long sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        useInputText(text);
        state.ResumeTiming();
        for (int i = 0; i < 2 * largeCount; ++i)
            sum += readInt();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 2 * largeCount);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(readIntegers)->Unit(benchmark::kMillisecond);

void readWords(benchmark::State& state)
{
    static const std::string text = wordText(largeCount);
    char word[12];
    for (auto _ : state) {
        state.PauseTiming();
        useInputText(text);
        state.ResumeTiming();
        for (int i = 0; i < largeCount; ++i)
            readWord(word, sizeof word, "word");
        benchmark::DoNotOptimize(word);
    }
    state.SetItemsProcessed(state.iterations() * largeCount);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(readWords)->Unit(benchmark::kMillisecond);

void readLines(benchmark::State& state)
{
    static const std::string text = lineText(largeCount);
    char line[80];
    for (auto _ : state) {
        state.PauseTiming();
        useInputText(text);
        state.ResumeTiming();
        for (int i = 0; i < largeCount; ++i)
            readLine(line, sizeof line, "line");
        benchmark::DoNotOptimize(line);
    }
    state.SetItemsProcessed(state.iterations() * largeCount);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(readLines)->Unit(benchmark::kMillisecond);

// The released nodes stay with the allocator instead of going back to the system, so every
// timed build reuses memory a first, untimed build has touched: what fresh pages cost the system
// is not the builder's cost (bench/run measures it for whole programs).
void keepFreedMemory()
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// A builder's whole dialogue for n entries: prompts, reads, one allocation a node. The release
// is not timed.
template <typename Build>
void buildFromAnswers(benchmark::State& state, Build build)
{
    const int count = static_cast<int>(state.range(0));
    const std::string text = entryAnswers(count);
    OutputDiscarded discarded;
    keepFreedMemory();
    useInputText(text);
    ListNode* first = nullptr;
    build(first);
    freeList(first);
    for (auto _ : state) {
        state.PauseTiming();
        useInputText(text);
        ListNode* head = nullptr;
        state.ResumeTiming();
        build(head);
        state.PauseTiming();
        freeList(head);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

void buildAtTail(benchmark::State& state)
{
    buildFromAnswers(state, [](ListNode*& head) { buildListAtTail(head); });
}
BENCHMARK(buildAtTail)->RangeMultiplier(8)->Range(1 << 8, 1 << 20)->Complexity(benchmark::oN);

void buildAtHead(benchmark::State& state)
{
    buildFromAnswers(state, [](ListNode*& head) { benchmark::DoNotOptimize(buildListAtHead(head)); });
}
BENCHMARK(buildAtHead)->RangeMultiplier(8)->Range(1 << 8, 1 << 20)->Complexity(benchmark::oN);

// The release alone, over a list built in entry order.
void releaseList(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    keepFreedMemory();
    for (auto _ : state) {
        state.PauseTiming();
        ListNode* head = nullptr;
        for (int i = 0; i < count; ++i)
            head = newListNode(i, head);
        state.ResumeTiming();
        freeList(head);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(releaseList)->RangeMultiplier(8)->Range(1 << 8, 1 << 20)->Complexity(benchmark::oN);

// The ten-node list of the counting programs, built and released.
void countdownList(benchmark::State& state)
{
    for (auto _ : state) {
        ListNode* head = nullptr;
        buildCountdownList(head);
        benchmark::DoNotOptimize(head);
        freeList(head);
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(countdownList);

}  // namespace
