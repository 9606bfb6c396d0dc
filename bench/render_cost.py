#!/usr/bin/env python3
"""Render cost of the product, an earlier engine beside this checkout's, in one run.

Both builds run the same benchmark program (this checkout's bench_product.cpp, ProductRender.h and
ProductSounds.h are copied over the earlier sources), so only the engine differs. The same sounds are
rendered again through each build's CLAP bundle as a host calls it, by this checkout's
bench_clap_bundle, which reaches a bundle through the CLAP interface only and so loads the earlier one
as it is. For each sound it prints the real-time factor (the fastest of interleaved runs, each build in
turn: on a shared machine the others only lose time to other work) and the instructions per frame that
callgrind counts inside the audio manager's process call (the bundle's: inside the plug-in's process
call), which do not depend on the machine's load.

  bench/render_cost.py                       # d0e8f15 against build/release of this checkout
  bench/render_cost.py --base REV --rounds 5
  bench/render_cost.py --base-build DIR --new-build DIR   # two release build folders as they are

The builds are release builds with benchmarks and the plug-in; the earlier one is exported (git archive)
and built in build/render-cost-<rev>. Pin it to quiet cores for the real-time factors: taskset -c N bench/...
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

CHECKOUT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAMES = 480000  # ten seconds at 48 kHz, one iteration
# How a row reaches the engine: bench_product calls the audio manager, bench_clap_bundle the bundle. Each
# with the function inside which callgrind counts.
ENGINE, CLAP = "engine", "CLAP"
COUNTED = {ENGINE: "ZQ_AudioMan::process()", CLAP: "ZQ_ClapPluginBase::Tables::process*"}
# (name in the table, benchmark of bench_product)
ENGINE_SOUNDS = [
    ("default, silence", "BM_ProductDefaultSoundOnSilence/512"),
    ("default, noise", "BM_ProductDefaultSoundOnNoise/512"),
    ("busy, noise", "BM_ProductEverythingBusyOnNoise"),
    ("one plain line, noise", "BM_ProductOnePlainLineOnNoise"),
    ("default, noise, block 16", "BM_ProductDefaultSoundOnNoise/16"),
    ("default, noise, block 64", "BM_ProductDefaultSoundOnNoise/64"),
    ("default, noise, block 4096", "BM_ProductDefaultSoundOnNoise/4096"),
    ("default, silence, block 16", "BM_ProductDefaultSoundOnSilence/16"),
]
# (name in the table, way, benchmark): bench_clap_bundle names the same sounds BM_Clap...
SOUNDS = [(label, ENGINE, name) for label, name in ENGINE_SOUNDS] + [
    ("CLAP, " + label, CLAP, name.replace("BM_Product", "BM_Clap")) for label, name in ENGINE_SOUNDS]
NEW_INSTANCE = "BM_ProductNewInstanceFirstBlock"
SHARED_SOURCES = ["bench/bench_product.cpp", "bench/ProductRender.h", "tests/support/ProductSounds.h"]


def run(command, **kwargs):
    return subprocess.run(command, check=True, text=True, **kwargs)


def build(source, folder, jobs, targets):
    run(["cmake", "-S", source, "-B", folder, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
         "-DZQ_BUILD_TESTS=OFF", "-DZQ_BUILD_BENCH=ON"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", folder, "--target", *targets, "-j", str(jobs)], stdout=subprocess.DEVNULL)
    return folder


def built(folder, name):
    """A file of a release build folder; exits when the folder lacks it."""
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        sys.exit("%s is missing: build it in %s" % (path, folder))
    return path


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
    return build(source, os.path.join(root, "release"), jobs, ["bench_product", "ZOF2"])


def benchmark(command, name):
    """The counters of one run of one benchmark, exactly that one; `command` is (program, environment)."""
    program, environment = command
    out = run([program, "--benchmark_filter=^%s/real_time$" % name, "--benchmark_format=json"],
              capture_output=True, env=environment).stdout
    runs = json.loads(out)["benchmarks"]
    if len(runs) != 1 or "error_message" in runs[0]:
        sys.exit("%s %s: %s" % (program, name, runs))
    return runs[0]


def instructions_per_frame(command, way, name):
    program, environment = command
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, "--collect-atstart=no",
             "--toggle-collect=" + COUNTED[way], program,
             "--benchmark_filter=^%s/real_time$" % name, "--benchmark_min_time=0"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment)
        with open(out) as f:
            totals = [int(line.split()[1]) for line in f if line.startswith("totals:")]
    # Nothing counted: the function was not called, or no longer has that name.
    if not totals or totals[0] == 0:
        sys.exit("%s %s: callgrind counted nothing inside %s" % (program, name, COUNTED[way]))
    return totals[0] / FRAMES


def commands(folder, clap_program):
    """How each way runs on a build folder: its bench_product, and this checkout's bench_clap_bundle on its
    bundle."""
    bundle = built(folder, "plugins/ZOF2.clap")
    return {ENGINE: (built(folder, "bench/bench_product"), None),
            CLAP: (clap_program, dict(os.environ, ZOF2_BENCH_CLAP_BUNDLE=bundle))}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--base", default="d0e8f15", help="the earlier revision (default d0e8f15)")
    parser.add_argument("--base-build", help="a release build folder of the earlier engine, used as it is "
                        "(bench_product and the plug-in built)")
    parser.add_argument("--new-build", help="a release build folder of the new engine, used as it is "
                        "(bench_product and bench_clap_bundle built)")
    parser.add_argument("--rounds", type=int, default=3, help="timed runs of each sound and build")
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()

    base_folder = args.base_build or build_revision(args.base, args.jobs)
    new_folder = args.new_build or build(CHECKOUT, os.path.join(CHECKOUT, "build", "release"), args.jobs,
                                         ["bench_product", "bench_clap_bundle"])
    clap_program = built(new_folder, "bench/bench_clap_bundle")
    ways = {"base": commands(base_folder, clap_program), "new": commands(new_folder, clap_program)}

    rtf = {key: {} for key in ways}
    for _ in range(args.rounds):
        for _, way, name in SOUNDS:
            for key, command in ways.items():
                rtf[key].setdefault(name, []).append(benchmark(command[way], name)["realtime_factor"])
    ipf = {key: {name: instructions_per_frame(command[way], way, name) for _, way, name in SOUNDS}
           for key, command in ways.items()}

    print("| sound | real-time factor %s | new | speed-up | instructions per frame %s | new | ratio |"
          % (args.base, args.base))
    print("|---|---:|---:|---:|---:|---:|---:|")
    for label, _, name in SOUNDS:
        b, n = max(rtf["base"][name]), max(rtf["new"][name])
        bi, ni = ipf["base"][name], ipf["new"][name]
        print("| %s | %.1f | %.1f | %.2fx | %.0f | %.0f | %.2fx |" % (label, b, n, n / b, bi, ni, bi / ni))
    for key, command in ways.items():
        for input in ("Noise", "Silence"):
            small, large = "BM_ProductDefaultSoundOn%s/16" % input, "BM_ProductDefaultSoundOn%s/512" % input
            by_time = max(rtf[key][large]) / max(rtf[key][small])
            by_count = ipf[key][small] / ipf[key][large]
            print("%s: block 16 costs %.2fx block 512 per sample on %s (%.2fx in instructions)"
                  % (key, by_time, input.lower(), by_count))
        print("%s: a new instance holds %.1f MiB" % (key, benchmark(command[ENGINE], NEW_INSTANCE)["resident_MiB"]))


if __name__ == "__main__":
    main()
