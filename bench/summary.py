#!/usr/bin/env python3
"""Prints our figures and the Aho-Corasick peer's side by side, with the
targets, all as ratios of one run of bench/run.sh (its results directory).
Times are processor time (Google Benchmark's CPU time, the peer's thread time,
hyperfine's user + system): on a shared machine they wander far less than
wall-clock time, which the results directory holds too."""
import json
import os
import sys


def main():
    out = sys.argv[1]

    def load(name):
        with open(os.path.join(out, name)) as f:
            return json.load(f)

    def rss_mb(name):  # /usr/bin/time's last line: max RSS in KB
        with open(os.path.join(out, name + ".rss")) as f:
            return int(f.read().split()[-1]) / 1024

    def process_ms(name):
        result = load(name + ".json")["results"][0]
        return (result["user"] + result["system"]) * 1e3

    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    # Each benchmark runs five times; its median stands for it. Names without
    # the suffixes Google Benchmark adds ("/iterations:1").
    bench = {b["run_name"].split("/iterations:")[0]: b for b in load("core_bench.json")["benchmarks"]
             if b.get("aggregate_name", "median") == "median"}

    def us(name):
        b = bench[name]
        return b["cpu_time"] * scale[b["time_unit"]]

    peer = {e: load(f"peer-{e}.json") for e in ("nfa", "dfa")}
    compare = load("compare.json")

    scan_full = us("BM_TranslateWhole/2")
    scan_empty = us("BM_TranslateWhole/-1")
    memcpy = us("BM_Memcpy")
    load_full = us("BM_Load/2") / 1e3
    floor = us("BM_ReadAndDecode/2") / 1e3
    memory = bench["BM_LoadMemory/2"]
    empty_text = process_ms("translate-empty-full")

    print(f"Machine: {open(os.path.join(out, 'machine.txt')).read().strip()}")
    end = os.path.join(out, "machine-end.txt")
    if os.path.exists(end):
        print(f"At the end of the run: {open(end).read().strip()}")
    print()
    print("| full dictionary, 64,000-byte text | ours | peer DFA | peer NFA | ours / DFA | ours / NFA |")
    print("|---|---:|---:|---:|---:|---:|")

    def row(what, ours, dfa, nfa, unit):
        print(f"| {what} | {ours:,.1f} {unit} | {dfa:,.1f} {unit} | {nfa:,.1f} {unit} | "
              f"{ours / dfa:.3f} | {ours / nfa:.3f} |")

    row("translate the whole text", scan_full, peer["dfa"]["scan_us_cpu_mean"], peer["nfa"]["scan_us_cpu_mean"], "us")
    row("load / build (ours reads and decodes the file too)", load_full, peer["dfa"]["build_cpu_ms"],
        peer["nfa"]["build_cpu_ms"], "ms")
    row("memory held by the table / automaton", memory["heap_MB"], peer["dfa"]["heap_bytes"] / 1e6,
        peer["nfa"]["heap_bytes"] / 1e6, "MB")
    row("peak RSS of the whole process", rss_mb("translate-64k-full"), rss_mb("peer-dfa"), rss_mb("peer-nfa"), "MB")
    print()
    # Cold: the caches evicted before each pass (a block eight times the
    # last-level cache read and written), in core_bench and in the peer alike.
    cold = us("BM_TranslateWholeCold")
    first = us("BM_FirstPass4M") / 1e3
    print("| full dictionary, caches evicted before the pass | ours | peer DFA | peer NFA | ours / DFA | ours / NFA |")
    print("|---|---:|---:|---:|---:|---:|")
    row("the 64,000-byte text (median of 20 passes)", cold, peer["dfa"]["cold_scan_us_cpu_median"],
        peer["nfa"]["cold_scan_us_cpu_median"], "us")
    row("the first pass over the 4 MiB text after the load", first, peer["dfa"]["first_pass_ms_cpu"],
        peer["nfa"]["first_pass_ms_cpu"], "ms")
    first_process = process_ms("translate-4m-full") - empty_text
    print()
    print(f"The first pass of ours as the issue measured it, whole-process processor time of `durevo translate` "
          f"with the 4 MiB text minus without it: {first_process:,.1f} ms (reading the text and writing the "
          f"result included).")
    print()
    oc = load("opencc-compare.json")
    oc_whole, oc_empty = process_ms("opencc-4m"), process_ms("opencc-empty")
    ours_utf8 = process_ms("translate-4m-full-utf8")
    print("| 4 MiB text in UTF-8, the full dictionary's pairs | ours | OpenCC | ours / OpenCC |")
    print("|---|---:|---:|---:|")

    def pair_row(what, ours, theirs):
        print(f"| {what} | {ours:,.1f} ms | {theirs:,.1f} ms | {ours / theirs:.3f} |")

    pair_row("the whole job (process: start, dictionary, convert, write, exit)", ours_utf8, oc_whole)
    pair_row("the same on an empty text (ours parses its text dictionary, OpenCC opens its ocd2)", empty_text,
             oc_empty)
    pair_row("the conversion alone (the two rows' difference)", ours_utf8 - empty_text, oc_whole - oc_empty)
    print()
    print(f"Output compared line by line: {oc['lines'] - oc['differing_lines']:,} of {oc['lines']:,} lines are "
          f"identical; {oc['differing_lines']} differ, of which {oc['same_when_converted_alone']} come out as ours "
          f"when OpenCC converts the line alone (its command cuts the input into blocks, and a word across a cut "
          f"is converted as two), {oc['unexplained']} otherwise.")
    print()
    sjis48, utf848 = process_ms("translate-48m-sjis"), process_ms("translate-48m-utf8")
    print("| the same 48 MiB of text, full dictionary | UTF-8 | Shift-JIS | UTF-8 / Shift-JIS |")
    print("|---|---:|---:|---:|")
    pair_row("`durevo translate`, whole process", utf848, sjis48)
    pair_row("the same less the process on an empty text (the load)", utf848 - empty_text, sjis48 - empty_text)
    print()
    print(f"Output compared step by step: {compare['agreeing_input_bytes']:,} of {compare['text_bytes']:,} input "
          f"bytes in {compare['segments']:,} segments give identical output ({compare['identical_output_bytes']:,} "
          f"bytes); {compare['peer_match_on_trail_byte']} segments differ where the peer's match begins on the "
          f"second byte of a double-byte character ({compare['trail_byte_starts']} such places where a search string "
          f"begins), {compare['lone_lead_byte_match']} on a lone lead byte, {compare['unexplained']} otherwise.")
    print()
    print("| target | figures | ratio | limit | met |")
    print("|---|---|---:|---:|---|")

    def target(what, figures, ratio, limit, shown=None):
        print(f"| {what} | {figures} | {ratio:.3f} | {shown or limit} | {'yes' if ratio <= limit else 'NO'} |")

    target("scan, full dictionary / peer DFA", f"{scan_full:,.1f} us / {peer['dfa']['scan_us_cpu_mean']:,.1f} us",
           scan_full / peer["dfa"]["scan_us_cpu_mean"], 1 / 3, "1/3")
    target("scan, full dictionary / empty table", f"{scan_full:,.1f} us / {scan_empty:,.1f} us",
           scan_full / scan_empty, 2)
    target("scan, empty table / memcpy", f"{scan_empty:,.1f} us / {memcpy:,.2f} us", scan_empty / memcpy, 20)
    target("load full / read-and-decode floor", f"{load_full:,.1f} ms / {floor:,.1f} ms", load_full / floor, 1.3)
    target("`durevo translate` of an empty text (process) / load", f"{empty_text:,.1f} ms / {load_full:,.1f} ms",
           empty_text / load_full, 1.5)
    target("table's heap / stored pairs' bytes", f"{memory['heap_MB']:,.1f} MB", memory["x_pairs"], 4, "under 4")
    target("cold scan of 64,000 bytes / peer DFA, cold", f"{cold:,.1f} us / {peer['dfa']['cold_scan_us_cpu_median']:,.1f} us",
           cold / peer["dfa"]["cold_scan_us_cpu_median"], 1 / 3, "1/3")
    target("first pass over 4 MiB / peer DFA's", f"{first:,.1f} ms / {peer['dfa']['first_pass_ms_cpu']:,.1f} ms",
           first / peer["dfa"]["first_pass_ms_cpu"], 1 / 3, "1/3")
    target("the whole job in UTF-8 / OpenCC's", f"{ours_utf8:,.1f} ms / {oc_whole:,.1f} ms", ours_utf8 / oc_whole, 0.2)
    target("UTF-8 / Shift-JIS, 48 MiB, whole process", f"{utf848:,.1f} ms / {sjis48:,.1f} ms", utf848 / sjis48, 1.5)
    wine = os.path.join(out, "wine-pane.txt")
    if os.path.exists(wine):
        waits = [int(line.split("longest unanswered ")[1].split(" ms")[0]) for line in open(wine)
                 if "longest unanswered" in line]
        if waits:
            target("Windows program under Wine: longest wait for its window, any of the copies", f"{max(waits):,} ms",
                   max(waits) / 1e3, 0.5, "0.5 s")
    print()
    least = us("BM_ReadDecodeCopyAndFind/2") / 1e3
    copy = us("BM_ReadDecodeAndCopy/2") / 1e3
    near, far = (us(f"BM_DependentRead/{kb}") for kb in (512, 8192))  # 1,000 reads each
    print(f"The load against what any table costs: the floor {floor:,.1f} ms; with the pairs' blocks "
          f"{copy:,.1f} ms ({copy / floor:.2f}x); with the least table that turns duplicates away as the pairs "
          f"come (one presized hash set, nothing else) {least:,.1f} ms ({least / floor:.2f}x); ours "
          f"{load_full:,.1f} ms ({load_full / floor:.2f}x, {load_full / least:.2f}x the least table). "
          f"One dependent read costs {near:.1f} ns within 512 KB and {far:.1f} ns within 8 MB.")
    print()
    print("| `durevo` command, full dictionary | processor time | peak RSS |")
    print("|---|---:|---:|")
    for name, what in [("translate-empty-nodict", "translate, empty dictionary and text"),
                       ("translate-empty-full", "translate, empty text"),
                       ("translate-64k-full", "translate, 64,000 bytes"),
                       ("trace-64k-full", "trace, 64,000 bytes"),
                       ("check-full", "check"),
                       ("translate-4m-1k", "translate 4 MiB, 1,000 pairs"),
                       ("translate-4m-full", "translate 4 MiB"),
                       ("translate-4m-full-utf8", "translate 4 MiB, UTF-8")]:
        print(f"| {what} | {process_ms(name):,.1f} ms | {rss_mb(name):,.1f} MB |")


if __name__ == "__main__":
    main()
