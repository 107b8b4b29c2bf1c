//! The peer our scan is measured against: a leftmost-longest Aho-Corasick
//! automaton over the same pairs, replacing every match in the same text.
//!
//! durevo-peer ENGINE PAIRS TEXT [OUTPUT MATCHES]
//!   ENGINE   nfa or dfa
//!   PAIRS    search\0replacement\0 for every entry of our table (peer_compare dump)
//!   TEXT     the text to translate, up to its first 0x00 byte
//!   OUTPUT   where the replaced text goes
//!   MATCHES  where each match goes, as two little-endian u32: start, end
//! Prints one JSON object with the build and scan times, as wall-clock time
//! and as the thread's processor time (which a busy machine disturbs less). DUREVO_PEER_MIN_TIME
//! (seconds, default 0.5) is how long the scan is repeated. With DUREVO_PEER_COLD set to the path of a
//! longer text, the caches are evicted (a block eight times the last-level cache read and written, its
//! size in bytes in DUREVO_PEER_EVICT_BYTES) before one pass over that text and before each of 20 single
//! passes over TEXT: the first pass and the cold scan, before the warm repetitions.
use aho_corasick::{AhoCorasick, AhoCorasickBuilder, MatchKind};
use std::env;
use std::fs;
use std::process::exit;
use std::time::{Duration, Instant};

fn read_pairs(path: &str) -> (Vec<Vec<u8>>, Vec<Vec<u8>>) {
    let data = fs::read(path).unwrap_or_else(|e| fail(&format!("{}: {}", path, e)));
    let mut fields = data.split(|&b| b == 0);
    let (mut searches, mut replacements) = (Vec::new(), Vec::new());
    while let (Some(search), Some(replacement)) = (fields.next(), fields.next()) {
        if search.is_empty() {
            break; // the split's empty tail after the last NUL
        }
        searches.push(search.to_vec());
        replacements.push(replacement.to_vec());
    }
    (searches, replacements)
}

fn fail(message: &str) -> ! {
    eprintln!("durevo-peer: {}", message);
    exit(2);
}

fn cpu_seconds() -> f64 {
    let mut ts = libc::timespec { tv_sec: 0, tv_nsec: 0 };
    // SAFETY: clock_gettime only writes the timespec it is given.
    unsafe { libc::clock_gettime(libc::CLOCK_THREAD_CPUTIME_ID, &mut ts) };
    ts.tv_sec as f64 + ts.tv_nsec as f64 * 1e-9
}

/// Reads and writes every cache line of the block, so that what the scan
/// reads afterwards comes from memory; returns a sum that keeps it from
/// being optimized away.
fn evict(block: &mut [u8]) -> u64 {
    let mut sum = 0u64;
    for i in (0..block.len()).step_by(64) {
        block[i] = block[i].wrapping_add(1);
        sum = sum.wrapping_add(block[i] as u64);
    }
    sum
}

fn translate(ac: &AhoCorasick, replacements: &[Vec<u8>], text: &[u8], out: &mut Vec<u8>) {
    out.clear();
    ac.replace_all_with_bytes(text, out, |m, _, dst| {
        dst.extend_from_slice(&replacements[m.pattern()]);
        true
    });
}

fn main() {
    let args: Vec<String> = env::args().collect();
    if args.len() != 4 && args.len() != 6 {
        fail("usage: durevo-peer nfa|dfa PAIRS TEXT [OUTPUT MATCHES]");
    }
    let dfa = match args[1].as_str() {
        "nfa" => false,
        "dfa" => true,
        other => fail(&format!("unknown engine {}", other)),
    };
    let (searches, replacements) = read_pairs(&args[2]);
    let mut text = fs::read(&args[3]).unwrap_or_else(|e| fail(&format!("{}: {}", args[3], e)));
    if let Some(nul) = text.iter().position(|&b| b == 0) {
        text.truncate(nul);
    }
    let min_time: f64 = env::var("DUREVO_PEER_MIN_TIME").ok().and_then(|s| s.parse().ok()).unwrap_or(0.5);

    let start = Instant::now();
    let start_cpu = cpu_seconds();
    let ac = AhoCorasickBuilder::new().match_kind(MatchKind::LeftmostLongest).dfa(dfa).build(&searches);
    let build = start.elapsed();
    let build_cpu = cpu_seconds() - start_cpu;

    // The output block is reused, as our scan's is: after the first run no
    // time goes to growing it.
    let mut out = Vec::with_capacity(16 * text.len());

    // Cold: the caches evicted before each pass.
    let mut cold = String::new();
    if let Ok(path) = env::var("DUREVO_PEER_COLD") {
        let long = fs::read(&path).unwrap_or_else(|e| fail(&format!("{}: {}", path, e)));
        let evict_bytes: usize =
            env::var("DUREVO_PEER_EVICT_BYTES").ok().and_then(|s| s.parse().ok()).unwrap_or(64 << 20);
        let mut block = vec![0u8; evict_bytes];
        // The output's pages touched once, as ours are: no page faults in the timing.
        let mut long_out: Vec<u8> = vec![0; 16 * long.len()];
        long_out.clear();
        out.resize(out.capacity(), 0);
        out.clear();
        let mut kept = evict(&mut block);
        let t = cpu_seconds();
        translate(&ac, &replacements, &long, &mut long_out);
        let first_pass = cpu_seconds() - t;
        let mut cold_times = Vec::new();
        for _ in 0..20 {
            kept = kept.wrapping_add(evict(&mut block));
            let t = cpu_seconds();
            translate(&ac, &replacements, &text, &mut out);
            cold_times.push(cpu_seconds() - t);
        }
        cold_times.sort_by(|a, b| a.partial_cmp(b).unwrap());
        cold = format!(
            "\"first_pass_ms_cpu\": {:.3}, \"first_pass_bytes\": {}, \"cold_scan_us_cpu_median\": {:.3}, \"evict_sum\": {}, ",
            first_pass * 1e3,
            long.len(),
            cold_times[cold_times.len() / 2] * 1e6,
            kept
        );
    }
    let mut times = Vec::new();
    let started = Instant::now();
    let started_cpu = cpu_seconds();
    while times.len() < 5 || started.elapsed() < Duration::from_secs_f64(min_time) {
        let t = Instant::now();
        translate(&ac, &replacements, &text, &mut out);
        times.push(t.elapsed().as_secs_f64());
    }
    let cpu_mean = (cpu_seconds() - started_cpu) / times.len() as f64;
    let mean = times.iter().sum::<f64>() / times.len() as f64;
    times.sort_by(|a, b| a.partial_cmp(b).unwrap());
    let matches: Vec<(usize, usize)> = ac.find_iter(&text).map(|m| (m.start(), m.end())).collect();

    if args.len() == 6 {
        fs::write(&args[4], &out).unwrap_or_else(|e| fail(&format!("{}: {}", args[4], e)));
        let mut bytes = Vec::with_capacity(8 * matches.len());
        for &(s, e) in &matches {
            bytes.extend_from_slice(&(s as u32).to_le_bytes());
            bytes.extend_from_slice(&(e as u32).to_le_bytes());
        }
        fs::write(&args[5], &bytes).unwrap_or_else(|e| fail(&format!("{}: {}", args[5], e)));
    }
    println!(
        "{{\"engine\": \"{}\", {}\"patterns\": {}, \"build_ms\": {:.3}, \"build_cpu_ms\": {:.3}, \
         \"heap_bytes\": {}, \"scan_us_cpu_mean\": {:.3}, \"scan_us_mean\": {:.3}, \"scan_us_median\": {:.3}, \"scan_us_min\": {:.3}, \"iterations\": {}, \
         \"text_bytes\": {}, \"out_bytes\": {}, \"matches\": {}}}",
        args[1],
        cold,
        searches.len(),
        build.as_secs_f64() * 1e3,
        build_cpu * 1e3,
        ac.heap_bytes(),
        cpu_mean * 1e6,
        mean * 1e6,
        times[times.len() / 2] * 1e6,
        times[0] * 1e6,
        times.len(),
        text.len(),
        out.len(),
        matches.len()
    );
}
