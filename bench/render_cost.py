#!/usr/bin/env python3
"""Render cost of the product, an earlier engine beside this checkout's, in one run.

Both builds run the same benchmark program (this checkout's bench_product.cpp and ProductSounds.h are
copied over the earlier sources), so only the engine differs. For each sound it prints the real-time
factor (the median of interleaved runs, each build in turn) and the instructions per frame that
callgrind counts inside the audio manager's process call, which do not depend on the machine's load.

  bench/render_cost.py                       # d0e8f15 against build/release of this checkout
  bench/render_cost.py --base REV --rounds 5
  bench/render_cost.py --base-build DIR --new-build DIR   # two release build folders as they are

The builds are release builds with benchmarks; the earlier one is exported (git archive) and built in
build/render-cost-<rev>. Pin it to quiet cores for the real-time factors: taskset -c N bench/...
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

CHECKOUT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAMES = 480000  # ten seconds at 48 kHz, one iteration
# (name in the table, benchmark)
SOUNDS = [
    ("default, silence", "BM_ProductDefaultSoundOnSilence"),
    ("default, noise", "BM_ProductDefaultSoundOnNoise/512"),
    ("busy, noise", "BM_ProductEverythingBusyOnNoise"),
    ("one plain line, noise", "BM_ProductOnePlainLineOnNoise"),
    ("default, noise, block 16", "BM_ProductDefaultSoundOnNoise/16"),
    ("default, noise, block 64", "BM_ProductDefaultSoundOnNoise/64"),
    ("default, noise, block 4096", "BM_ProductDefaultSoundOnNoise/4096"),
]
NEW_INSTANCE = "BM_ProductNewInstanceFirstBlock"
SHARED_SOURCES = ["bench/bench_product.cpp", "tests/support/ProductSounds.h"]


def run(command, **kwargs):
    return subprocess.run(command, check=True, text=True, **kwargs)


def build(source, folder, jobs):
    run(["cmake", "-S", source, "-B", folder, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
         "-DZQ_BUILD_TESTS=OFF", "-DZQ_BUILD_BENCH=ON"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", folder, "--target", "bench_product", "-j", str(jobs)], stdout=subprocess.DEVNULL)
    return os.path.join(folder, "bench", "bench_product")


def build_revision(rev, jobs):
    root = os.path.join(CHECKOUT, "build", "render-cost-" + rev)
    source = os.path.join(root, "src")
    if os.path.isdir(source):
        shutil.rmtree(source)
    os.makedirs(source)
    archive = subprocess.Popen(["git", "-C", CHECKOUT, "archive", rev], stdout=subprocess.PIPE)
    run(["tar", "-x", "-C", source], stdin=archive.stdout)
    if archive.wait() != 0:
        sys.exit("git archive %s failed" % rev)
    for path in SHARED_SOURCES:
        shutil.copy(os.path.join(CHECKOUT, path), os.path.join(source, path))
    return build(source, os.path.join(root, "release"), jobs)


def benchmark(program, name):
    """The counters of one run of one benchmark, exactly that one."""
    out = run([program, "--benchmark_filter=^%s/real_time$" % name, "--benchmark_format=json"],
              capture_output=True).stdout
    runs = json.loads(out)["benchmarks"]
    if len(runs) != 1 or "error_message" in runs[0]:
        sys.exit("%s %s: %s" % (program, name, runs))
    return runs[0]


def instructions_per_frame(program, name):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, "--collect-atstart=no",
             "--toggle-collect=ZQ_AudioMan::process()", program,
             "--benchmark_filter=^%s/real_time$" % name, "--benchmark_min_time=0"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            totals = [line for line in f if line.startswith("totals:")]
    return int(totals[0].split()[1]) / FRAMES


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--base", default="d0e8f15", help="the earlier revision (default d0e8f15)")
    parser.add_argument("--base-build", help="a release build folder of the earlier engine, used as it is")
    parser.add_argument("--new-build", help="a release build folder of the new engine, used as it is")
    parser.add_argument("--rounds", type=int, default=3, help="timed runs of each sound and build")
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()

    if args.base_build:
        base = os.path.join(args.base_build, "bench", "bench_product")
    else:
        base = build_revision(args.base, args.jobs)
    if args.new_build:
        new = os.path.join(args.new_build, "bench", "bench_product")
    else:
        new = build(CHECKOUT, os.path.join(CHECKOUT, "build", "release"), args.jobs)
    programs = {"base": base, "new": new}

    rtf = {key: {} for key in programs}
    for _ in range(args.rounds):
        for _, name in SOUNDS:
            for key, program in programs.items():
                rtf[key].setdefault(name, []).append(benchmark(program, name)["realtime_factor"])
    ipf = {key: {name: instructions_per_frame(program, name) for _, name in SOUNDS}
           for key, program in programs.items()}

    print("| sound | real-time factor %s | new | speed-up | instructions per frame %s | new | ratio |"
          % (args.base, args.base))
    print("|---|---:|---:|---:|---:|---:|---:|")
    for label, name in SOUNDS:
        b, n = statistics.median(rtf["base"][name]), statistics.median(rtf["new"][name])
        bi, ni = ipf["base"][name], ipf["new"][name]
        print("| %s | %.1f | %.1f | %.2fx | %.0f | %.0f | %.2fx |" % (label, b, n, n / b, bi, ni, bi / ni))
    small, large = "BM_ProductDefaultSoundOnNoise/16", "BM_ProductDefaultSoundOnNoise/512"
    for key in programs:
        by_time = statistics.median(rtf[key][large]) / statistics.median(rtf[key][small])
        by_count = ipf[key][small] / ipf[key][large]
        resident = benchmark(programs[key], NEW_INSTANCE)["resident_MiB"]
        print("%s: block 16 costs %.2fx block 512 per sample on noise (%.2fx in instructions); "
              "a new instance holds %.1f MiB" % (key, by_time, by_count, resident))


if __name__ == "__main__":
    main()
