// Dirty regions are rebuilt on every invalidation and paint; skin images are
// decoded and tinted at start-up and on every skin change.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <png.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "LBitmap.h"
#include "RatioReporter.h"
#include "RectRegion.h"
#include "ResourceModule.h"

namespace {

// A dirty region as a user's invalidations build it, beside pixman (the
// region code under cairo) building the same: one union per rectangle there,
// one AddRect each and one Normalize here. Every iteration builds 1,000 / n
// regions of n rectangles, so times compare per rectangle across sizes too;
// each of ours runs right before pixman's of the same set and size, so the
// two see the same load.

// Rectangles of one size on a grid, `perRow` to a row, in shuffled order.
std::vector<QV::RegionRect> GridRects(int count, int32_t width, int32_t height, int32_t pitchX, int32_t pitchY,
                                      int perRow)
{
    std::vector<QV::RegionRect> rects;
    for (int i = 0; i < count; ++i) {
        const int32_t x = (i % perRow) * pitchX, y = (i / perRow) * pitchY;
        rects.push_back({x, y, x + width, y + height});
    }
    std::shuffle(rects.begin(), rects.end(), std::mt19937(7));
    return rects;
}

std::vector<QV::RegionRect> OverlappingRects(int count)
{
    std::mt19937 rng(42);
    std::uniform_int_distribution<int32_t> pos(0, 800);
    std::uniform_int_distribution<int32_t> size(40, 200);
    std::vector<QV::RegionRect> rects;
    for (int i = 0; i < count; ++i) {
        const int32_t x = pos(rng), y = pos(rng);
        rects.push_back({x, y, x + size(rng), y + size(rng)});
    }
    return rects;
}

// Control-sized, touching nowhere.
struct Controls {
    static std::vector<QV::RegionRect> Make(int n) { return GridRects(n, 100, 24, 110, 30, 35); }
};
// 40 to 200 pixels a side, anywhere in 800x800.
struct Overlapping {
    static std::vector<QV::RegionRect> Make(int n) { return OverlappingRects(n); }
};
// Disjoint again, smaller and larger: the cost per rectangle must not
// depend on the size and pitch.
struct Squares {
    static std::vector<QV::RegionRect> Make(int n) { return GridRects(n, 16, 16, 24, 24, 40); }
};
struct Panels {
    static std::vector<QV::RegionRect> Make(int n) { return GridRects(n, 400, 300, 410, 320, 10); }
};

int32_t BuildRegions(const std::vector<QV::RegionRect>& rects, int regions)
{
    int32_t nodes = 0;
    for (int i = 0; i < regions; ++i) {
        QV::RectRegion region;
        for (const QV::RegionRect& r : rects) region.AddRect(r);
        region.Normalize();
        nodes = region.GetCount();
        benchmark::DoNotOptimize(nodes);
    }
    return nodes;
}

int BuildPixmanRegions(const std::vector<QV::RegionRect>& rects, int regions)
{
    int nodes = 0;
    for (int i = 0; i < regions; ++i) {
        pixman_region32_t region;
        pixman_region32_init(&region);
        for (const QV::RegionRect& r : rects) {
            pixman_region32_union_rect(&region, &region, r.left, r.top, unsigned(r.right - r.left),
                                       unsigned(r.bottom - r.top));
        }
        nodes = pixman_region32_n_rects(&region);
        benchmark::DoNotOptimize(nodes);
        pixman_region32_fini(&region);
    }
    return nodes;
}

// Minor page faults of this process so far.
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The range is the rectangles a region; every iteration builds 1,000 / n.
template <typename Build>
void TimeBuilds(benchmark::State& state, const std::vector<QV::RegionRect>& rects, Build build)
{
    const int regions = 1000 / static_cast<int>(state.range(0));
    int nodes = 0;
    // Page faults are counted beside the time: a pass that gives its pages
    // back and faults them in again costs several microseconds a page on a
    // virtual machine.
    const long faults = MinorFaults();
    for (auto _ : state) nodes = int(build(rects, regions));
    state.counters["nodes"] = nodes;
    state.counters["faults_per_region"] =
        double(MinorFaults() - faults) / double(std::max<int64_t>(state.iterations() * regions, 1));
    state.counters["ns_per_rect"] =
        benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Set>
void BM_Region(benchmark::State& state)
{
    TimeBuilds(state, Set::Make(static_cast<int>(state.range(0))), BuildRegions);
}

template <typename Set>
void BM_Pixman(benchmark::State& state)
{
    TimeBuilds(state, Set::Make(static_cast<int>(state.range(0))), BuildPixmanRegions);
}
BENCHMARK_TEMPLATE(BM_Region, Controls)->Arg(10);
BENCHMARK_TEMPLATE(BM_Pixman, Controls)->Arg(10);
BENCHMARK_TEMPLATE(BM_Region, Controls)->Arg(100);
BENCHMARK_TEMPLATE(BM_Pixman, Controls)->Arg(100);
BENCHMARK_TEMPLATE(BM_Region, Controls)->Arg(1000);
BENCHMARK_TEMPLATE(BM_Pixman, Controls)->Arg(1000);
BENCHMARK_TEMPLATE(BM_Region, Overlapping)->Arg(10);
BENCHMARK_TEMPLATE(BM_Pixman, Overlapping)->Arg(10);
BENCHMARK_TEMPLATE(BM_Region, Overlapping)->Arg(100);
BENCHMARK_TEMPLATE(BM_Pixman, Overlapping)->Arg(100);
BENCHMARK_TEMPLATE(BM_Region, Overlapping)->Arg(1000);
BENCHMARK_TEMPLATE(BM_Pixman, Overlapping)->Arg(1000);
BENCHMARK_TEMPLATE(BM_Region, Squares)->Arg(10)->Arg(1000);
BENCHMARK_TEMPLATE(BM_Region, Panels)->Arg(10)->Arg(1000);

// One region of 1,000 disjoint rectangles, added and then normalized; the
// time per rectangle in nanoseconds.
double RegionPassNsPerRect()
{
    const std::vector<QV::RegionRect> rects = Squares::Make(1000);
    const auto start = std::chrono::steady_clock::now();
    QV::RectRegion dirty;
    for (const QV::RegionRect& r : rects) dirty.AddRect(r);
    dirty.Normalize();
    benchmark::DoNotOptimize(dirty.GetCount());
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / 1000;
}

constexpr const char* kFirstPassArgument = "--region-first-pass";
std::string gSelf;

void BM_RegionNormalizedWarm(benchmark::State& state)
{
    double ns = 0;
    for (auto _ : state) ns = RegionPassNsPerRect();
    state.counters["ns_per_rect"] = ns;
}
BENCHMARK(BM_RegionNormalizedWarm);

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The same pass as the first thing a new process does: each iteration runs
// this program again with kFirstPassArgument and takes the time it prints.
// The figure is the median: one process of twenty that waits for a core
// moves the mean by more than the pass takes.
void BM_RegionNormalizedFreshProcess(benchmark::State& state)
{
    std::vector<double> times, faultCounts;
    for (auto _ : state) {
        FILE* child = popen((gSelf + " " + kFirstPassArgument).c_str(), "r");
        double ns = 0, faults = 0;
        if (!child || std::fscanf(child, "%lf %lf", &ns, &faults) != 2) {
            if (child) pclose(child);
            return state.SkipWithError("the first-pass process gave no time");
        }
        pclose(child);
        state.SetIterationTime(ns * 1000 * 1e-9);
        times.push_back(ns);
        faultCounts.push_back(faults);
    }
    state.counters["ns_per_rect"] = Median(times);
    state.counters["mean_ns_per_rect"] = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    // Each first touch of a page is a fault; on a virtual machine it can cost
    // more than the pass's own work.
    state.counters["page_faults"] = Median(faultCounts);
}
BENCHMARK(BM_RegionNormalizedFreshProcess)->UseManualTime()->Iterations(20);

std::vector<unsigned char> EncodePng(int32_t side)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(side) * side);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x80000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(side);
    image.height = static_cast<png_uint_32>(side);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<unsigned char> bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

void BM_DecodeAndColorize(benchmark::State& state)
{
    const std::vector<unsigned char> png = EncodePng(static_cast<int32_t>(state.range(0)));
    const Platform::ResourceData data{png.data(), png.size()};
    const Platform::ResourceEntry entries[] = {{"GDIPLUS", "BENCH_PNG", &data}};
    const Platform::ResourceTable module("bench", entries);
    const Platform::ResourceModule* previous = QV::LBitmap::SetResourceModule(&module);
    const QV::ConstRCPtr<QV::LColorizer> colorizer(new QV::LColorizer(QV::LColorizer::kSolid, {0.2f, 0.4f, 0.6f, 1}));
    for (auto _ : state) {
        // Released at the end of each pass, so every pass decodes again.
        const QV::RCPtr<QV::LBitmap> bitmap = QV::LBitmap::LoadNamedBitmap(u"::Bench.png");
        const QV::RCPtr<QV::LBitmap> tinted = QV::GetColorizedBitmap(colorizer, 0.7f, {}, bitmap, nullptr);
        benchmark::DoNotOptimize(tinted.Get());
    }
    QV::LBitmap::SetResourceModule(previous);
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_DecodeAndColorize)->Arg(256);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kFirstPassArgument) == 0) {
        const long faults = MinorFaults();
        const double ns = RegionPassNsPerRect();
        std::printf("%.3f %ld\n", ns, MinorFaults() - faults);
        return 0;
    }
    gSelf = argv[0];
    // Beside pixman, the two run one right after the other; then per
    // rectangle, 1,000 to a region against 10, for disjoint rectangles of
    // three sizes.
    const std::vector<bench::Ratio> ratios = {
        {"BM_Region<Controls>/10", "BM_Pixman<Controls>/10"},
        {"BM_Region<Controls>/100", "BM_Pixman<Controls>/100", 1.0},
        {"BM_Region<Controls>/1000", "BM_Pixman<Controls>/1000", 1.0},
        {"BM_Region<Overlapping>/10", "BM_Pixman<Overlapping>/10"},
        {"BM_Region<Overlapping>/100", "BM_Pixman<Overlapping>/100", 1.0},
        {"BM_Region<Overlapping>/1000", "BM_Pixman<Overlapping>/1000", 2.0},
        {"BM_Region<Controls>/1000", "BM_Region<Controls>/10", 3.0},
        {"BM_Region<Squares>/1000", "BM_Region<Squares>/10", 3.0},
        {"BM_Region<Panels>/1000", "BM_Region<Panels>/10", 3.0},
    };
    return bench::RunWithRatios(argc, argv, ratios,
                                {{"BM_RegionNormalizedWarm", "ns_per_rect", 200, "ns"},
                                 {"BM_RegionNormalizedFreshProcess/iterations:20/manual_time", "ns_per_rect", 200, "ns"}});
}
