#!/usr/bin/env python3
"""Checks the built VST3 bundles in a real host, Ardour 7 run headless, against tools/host.

usage: dawcheck.py BUILD_DIR [-j JOBS] [--work DIR] [NAME ...]

For each bundle in BUILD_DIR (the products and the test plug-ins; NAME picks some, by bundle or
product-folder name, any case), Ardour builds a 48 kHz session with the plug-in on a stereo track
(Dummy backend) and exports the test signal through it; orvane_host renders the same signal after
two seconds of silence, as Ardour's export runs its pre-roll. In both the signal starts after a
second's lead-in of silence (LEAD_IN); the renders are compared from the session's first sample,
the lead-in with them. Then one continuous parameter is moved through Ardour, the session is saved,
reloaded and exported again. A bundle fails when
  - Ardour cannot load or render it, or a render is short, silent or not finite,
  - the two renders' levels differ by more than 0.5 dB,
  - the two renders, lined up, don't null to -90 dB (what is left of Ardour's render minus ours,
    against ours); a bundle listed in UNSTEADY (its render moves with time or differs per
    instance: drift, wow and flutter, free-running oscillators) is exempt, and renders its steady
    setting, where it has one, as well (the same values set in both hosts), which must null,
  - the moved parameter changes Ardour's level otherwise than ours (by more than 0.5 dB),
  - a parameter set through Ardour doesn't hold the value set, or the reloaded session holds any
    parameter at another value than was saved.
Whose a crash is: every Ardour run has the project's liborvane_crashwhere loaded ahead of everything
(LD_PRELOAD), which writes, as a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) arrives,
the crashing thread's frames and the modules that hold them to a file the check reads. A crash with
a frame in the bundle's own module is the plug-in's, and fails the bundle at once, whenever it comes
(its prepare, its blocks, its release, Ardour's exit), saying where. Ardour 7.3 itself now and then
dies of a signal after its work is done, aborts an export on a heap fault of its own, or hangs as an
export starts: a crash wholly in Ardour's code (and the libraries it uses) is used when its work is
whole (the export's file as long as the session's audio, the Lua step's report ended) and run again
otherwise, as is a run that hangs, and a step fails the bundle only when RUNS (5) runs of it in a
row go wrong so (see BundleCheck.ardour); a death the check can't place (no report: a signal from
outside, a report without frames) and an exit status fail it at once.
A heap fault glibc detects inside Ardour's code may still be the plug-in's doing: glibc finds a
corruption only at a later call into the allocator, made by whoever makes it, so the stack names
the finder, not the culprit, and the process shares one heap. The check can't tell those from
Ardour's own (its exporter aborts on such faults by itself): a plug-in's double free is caught
(the second free is the plug-in's call), and a corruption that comes on every run fails after RUNS
runs, but one a plug-in leaves on some runs only and Ardour's allocator finds is run again like
Ardour's. The plug-in's own memory use is checked under AddressSanitizer by the sanitized suites
(tools/sanitize.sh), which name such a fault where it is made.
One line per bundle as it finishes (with its reruns), then a summary listing the failures; exit
status 0 when every bundle passes, 1 on a failure, 2 when the check cannot run.
Everything a run makes stays in the work folder (BUILD_DIR/dawcheck by default): per bundle the
session, the renders and a log of each step.
"""

import argparse
import collections
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ET
import signal

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ARDOUR_LUA = '/usr/bin/ardour7-lua'
ARDOUR_EXPORT = '/usr/bin/ardour7-export'
ARDOUR_LIBS = '/usr/lib/ardour7'
VST3_SCANNER = os.path.join(ARDOUR_LIBS, 'ardour-vst3-scanner')

RATE = 48000
PREROLL = 2 * RATE
SIGNAL = 4 * RATE
# One second of silence ahead of the signal, in Ardour's session and in our host's input alike; the
# renders are still compared from the session's first sample, the lead-in with them. Ardour has been
# seen, once in many exports, to reset the plug-in just after an export had started (a delay lost the
# ~136 samples it had taken in, the filters started over). With the signal at the session's first
# sample such a reset changes the render; a reset of a plug-in that has taken in only silence changes
# nothing. A second is hundreds of times the export's audio that reset has been seen to come after,
# and many of Ardour's process cycles.
LEAD_IN = RATE
SUPERCLOCK = 282240000      # Ardour 7's session time unit, ticks per second
BLOCK = 512

LEVEL_LIMIT_DB = 0.5        # Ardour's render against ours
MOVE_LIMIT_DB = 0.5         # the moved parameter's level change, Ardour's against ours
MOVE_WANTED_DB = 1.0        # a parameter is moved only when it changes our level at least this much
MOVE_STEP = 0.2371          # normalised distance moved; off any round grid, so a snapped value shows
MOVE_TRIES = 12             # candidates rendered through our host at most
STATE_LIMIT = 1.0e-5        # normalised difference a save and reload may leave
STEP_TIMEOUT = 300          # seconds for one Ardour or host step
EXPORT_TIMEOUT = 60         # seconds for one Ardour run (an export of the four-second session: a few)
RUNS = 5                    # runs of one Ardour step in a row that must all go wrong in Ardour's own
                            # code (a crash wholly outside the bundle, a hang) before the step fails
                            # the bundle (BundleCheck.ardour); a crash in the plug-in fails it at once
CRASH_LIBRARY = os.path.join('tools', 'dawcheck', 'liborvane_crashwhere.so')  # under the build folder
FREED_LEVEL = 1.0e6         # a sample beyond this (+120 dBFS), or not finite, in the file of an
                            # export that died of a signal is freed memory (see BundleCheck.ardour)
OVERWRITTEN = 'overwritten'
NULL_LIMIT_DB = -90.0       # Ardour's render less ours, against ours, lined up

# The bundles whose render can't null against ours, each with the reason, and the setting (parameter
# names, normalised values) that makes it steady, which is rendered as well and must null. Two kinds:
# a render that runs on from the plug-in's start (an oscillator, a glide), so Ardour's, which starts
# after blocks of its own, is elsewhere on it; and a render that differs per instance (analog drift,
# a random walk seeded afresh at every step, and noise seeded per instance). Where drift sits in an
# effect no switch turns off, only Blend 0 (the dry path, with the latency) nulls. Every other bundle
# must null.
DRY = {'Blend': 0.0}
UNSTEADY = {
    'Brelo FX': ('the tremolo\'s oscillator runs from the plug-in\'s start; Intensity 0 takes its depth to 0',
                 {'Intensity': 0.0}),
    'Visker': ('the phaser\'s oscillator runs from the plug-in\'s start (its slowest rate is 0.05 Hz, never 0);'
               ' Depth 0 takes the phaser\'s mix to 0', {'Depth': 0.0}),
    'Pimbel': ('the chorus\'s oscillator, the echo heads\' times, which glide to their targets from 0 at'
               ' prepare (1 Hz low-pass), and the noise loop (-96 dB at its lowest) run from the plug-in\'s'
               ' start', {'ChorusOn': 0.0, 'EchoOn': 0.0, 'NoiseAmount': 0.0}),
    'Kalvo': ('the Analog voicing\'s drive filter and equaliser (and Mojo\'s equaliser) drift; the Modern'
              ' voicing does not', {'Style': 0.5}),
    'Fremble': ('the always-on equaliser, the lo-fi section\'s wow and flutter and the compressor\'s release'
                ' drift; wow and flutter\'s noise is seeded per instance', DRY),
    'Mirret': ('the always-on low-pass and both styles\' equalisers drift; the wobble section\'s wow and flutter'
               ' and chew are random, the bit crusher\'s noise is seeded per instance', DRY),
    'Norvel': ('the always-on drive and equaliser drift', DRY),
    'Norvel FX': ('the always-on drive drifts', DRY),
    'Osmik': ('the always-on equaliser drifts, as do the reel type\'s drive filters, both types\' equalisers'
              ' and the wow\'s drift; the flutter section\'s chew is random', DRY),
    'Rendavo': ('every decade\'s equaliser and compressor layers drift, and the noise recording, which only'
                ' Bypass stops (-96 dB at its lowest), plays on from the start', {}),
}


class CheckError(Exception):
    """A step that failed: the bundle fails with this text."""


# ---- audio ----------------------------------------------------------------------------------------

def write_wav(path, audio):
    """Writes 32-bit float WAV, frames x channels."""
    data = np.asarray(audio, '<f4').tobytes()
    channels = audio.shape[1]
    fmt = struct.pack('<HHIIHH', 3, channels, RATE, RATE * channels * 4, channels * 4, 32)
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', 4 + 8 + len(fmt) + 12 + 8 + len(data)) + b'WAVE')
        f.write(b'fmt ' + struct.pack('<I', len(fmt)) + fmt)
        f.write(b'fact' + struct.pack('<II', 4, len(audio)))
        f.write(b'data' + struct.pack('<I', len(data)) + data)


def read_wav(path):
    """Reads PCM (16, 24, 32 bit) or float (32, 64 bit) WAV as float64, frames x channels."""
    with open(path, 'rb') as f:
        raw = f.read()
    if raw[:4] != b'RIFF' or raw[8:12] != b'WAVE':
        raise CheckError(f'{path} is not a WAV file')
    chunks, pos = {}, 12
    while pos + 8 <= len(raw):
        size = struct.unpack_from('<I', raw, pos + 4)[0]
        chunks.setdefault(raw[pos:pos + 4], raw[pos + 8:pos + 8 + size])
        pos += 8 + size + (size & 1)
    if b'fmt ' not in chunks or b'data' not in chunks:
        raise CheckError(f'{path} has no format or no data')
    tag, channels, _, _, _, bits = struct.unpack_from('<HHIIHH', chunks[b'fmt '])
    if tag == 0xFFFE:
        tag = struct.unpack_from('<H', chunks[b'fmt '], 24)[0]
    width = bits // 8
    data = chunks[b'data'][:len(chunks[b'data']) // (width * channels) * width * channels]
    if tag == 3 and width in (4, 8):
        x = np.frombuffer(data, f'<f{width}').astype(np.float64)
    elif tag == 1 and width == 3:
        b = np.frombuffer(data, np.uint8).reshape(-1, 3).astype(np.int32)
        x = ((b[:, 0] | b[:, 1] << 8 | b[:, 2] << 16) << 8 >> 8) / float(1 << 23)
    elif tag == 1 and width in (2, 4):
        x = np.frombuffer(data, f'<i{width}') / float(1 << (bits - 1))
    else:
        raise CheckError(f'{path}: WAV format {tag} with {bits} bits is not read here')
    return x.reshape(-1, channels)


# ---- where a run died ------------------------------------------------------------------------------

class Crash:
    """What liborvane_crashwhere wrote as a process died: the signal and the crashing thread's frames,
    innermost first, each (address, module, offset in the module's file, symbol): the module from the
    process's memory map, the symbol dladdr found ('?' where none). The report's own frames (the
    library's handler and the signal's trampoline) are left out."""

    def __init__(self, path):
        self.signal, self.frames = None, []
        addresses, maps, symbols, part = [], [], {}, None
        with open(path, errors='replace') as f:
            for line in f.read().splitlines():
                if line in ('maps', 'frames', 'end'):
                    part = line
                elif part == 'maps':
                    field = line.split(None, 5)
                    if len(field) == 6 and '-' in field[0]:
                        start, end = (int(x, 16) for x in field[0].split('-'))
                        maps.append((start, end, int(field[2], 16), field[5]))
                elif part == 'frames' and line.startswith('frame '):
                    field = line.split(' ', 3)
                    if len(field) == 4:
                        symbols[int(field[1], 16)] = field[3]
                elif line.startswith('signal '):
                    self.signal = int(line.split()[1])
                elif line.startswith('address '):
                    addresses.append(int(line.split()[1], 16))
        for address in addresses:
            # a return address points just past its call: the call is in the module that holds address - 1
            module, offset = next(((m[3], address - m[0] + m[2]) for m in maps if m[0] <= address - 1 < m[1]),
                                  ('?', address))
            self.frames.append((address, module, offset, symbols.get(address, '? ?').rsplit(' ', 1)[-1]))
        ours = [i for i, f in enumerate(self.frames) if os.path.basename(f[1]).startswith('liborvane_crashwhere')]
        if ours:
            self.frames = self.frames[ours[-1] + 2:]   # past the handler and the trampoline it returns to

    def in_module(self, folder):
        """The frames in a module under that folder (a bundle), innermost first."""
        folder = os.path.realpath(folder) + os.sep
        return [f for f in self.frames if os.path.realpath(f[1]).startswith(folder)]

    def signal_text(self):
        try:
            return f'signal {self.signal} ({signal.Signals(self.signal).name})'
        except ValueError:
            return f'signal {self.signal}'

    @staticmethod
    def frame_text(frame):
        """"Module function": the function from the module's own symbols (addr2line), else dladdr's."""
        _, module, offset, symbol = frame
        name = symbol.split('+')[0]
        if module != '?' and shutil.which('addr2line'):
            try:
                found = subprocess.run(['addr2line', '-f', '-C', '-e', module, hex(offset - 1)],
                                       capture_output=True, text=True, timeout=30).stdout.splitlines()
                if found and found[0] not in ('??', ''):
                    name = found[0]
            except (OSError, subprocess.SubprocessError):
                pass
        return f'{os.path.basename(module)} {name}'

    def entry(self):
        """The innermost frame's count in the C library (the signal's raise, glibc's abort, the free
        that found a heap fault): where the crash entered it, and the frames past them."""
        n = 0
        while n < len(self.frames) and os.path.basename(self.frames[n][1]).startswith(('libc.so', 'libc-')):
            n += 1
        return n

    def where(self, first=None, count=4):
        """The frames as text, innermost first: from `first` on where given (a frame of the bundle),
        else past the C library's (with the last of those, as "via"), count of them."""
        if first is not None:
            frames, via = self.frames[self.frames.index(first):], self.frames[:self.frames.index(first)]
        else:
            n = self.entry() if self.entry() < len(self.frames) else 0
            frames, via = self.frames[n:], self.frames[:n]
        text = ' < '.join(self.frame_text(f) for f in frames[:count]) or 'no frames'
        return text + (f' (via {self.frame_text(via[-1])})' if via else '')


def read_crash(folder, pid):
    """The crash report of process pid in the folder (a wrapper that passes a child's death on, or a
    child of the process, writes one of its own), or None when it wrote none."""
    path = os.path.join(folder, f'{pid}.txt')
    if not os.path.exists(path):
        return None
    try:
        return Crash(path)
    except (OSError, ValueError):
        return None


def test_signal():
    """Four seconds of stereo: a swelling low chord, plucks at four places in both channels at
    different levels, and quiet uncorrelated noise; 10 ms fades; peaks below -3 dBFS."""
    t = np.arange(SIGNAL) / RATE
    swell = 0.55 + 0.45 * np.sin(2 * np.pi * 0.5 * t - np.pi / 2)
    chord = sum(np.sin(2 * np.pi * f * t) / k for k, f in enumerate((110.0, 164.8, 220.0, 329.6, 440.0), 1))
    x = np.repeat((0.12 * swell * chord)[:, None], 2, axis=1)
    for start, pitch, left, right in ((0.25, 392.0, 0.30, 0.18), (1.2, 523.3, 0.12, 0.30),
                                      (2.0, 261.6, 0.32, 0.28), (3.1, 659.3, 0.22, 0.10)):
        age = np.clip(t - start, 0.0, None)
        pluck = (t >= start) * sum(np.sin(2 * np.pi * pitch * k * age) * np.exp(-age * 4.0 * k) / k
                                   for k in range(1, 7))
        x[:, 0] += left * pluck
        x[:, 1] += right * pluck
    x += 10 ** (-42 / 20) * np.random.default_rng(20231).standard_normal(x.shape)
    fade = np.ones(SIGNAL)
    fade[:RATE // 100] = np.linspace(0.0, 1.0, RATE // 100)
    fade[-RATE // 100:] = np.linspace(1.0, 0.0, RATE // 100)
    x *= fade[:, None]
    return x * min(1.0, 10 ** (-3 / 20) / np.abs(x).max())


def steady_text(setting):
    return ', '.join(f'{k} {v:g}' for k, v in setting.items())


def rms_db(x):
    return 20 * np.log10(max(float(np.sqrt(np.mean(np.square(x)))), 1e-30))


def align(ours, theirs, latency):
    """Both renders cut to where they line up: the lag (ours later by that many samples) is
    the cross-correlation's peak within the plug-in's latency and 100 ms either way."""
    n = min(len(ours), len(theirs))
    a, b = ours[:n].sum(axis=1), theirs[:n].sum(axis=1)
    size = 1 << int(np.ceil(np.log2(2 * n)))
    corr = np.fft.irfft(np.fft.rfft(a, size) * np.conj(np.fft.rfft(b, size)), size)
    reach = min(n - 1, abs(latency) + RATE // 10)
    lags = np.r_[0:reach + 1, size - reach:size]
    k = int(lags[np.argmax(np.abs(corr[lags]))])
    lag = k if k < size // 2 else k - size
    if lag >= 0:
        return ours[lag:n], theirs[:n - lag], lag
    return ours[:n + lag], theirs[-lag:n], lag


# ---- Ardour's session -----------------------------------------------------------------------------

def add_signal_to_session(session_file, wav, frames):
    """Puts the stereo WAV on track "In" as one region at the session's start, and sets the session
    range to its length (what Ardour's import would have done)."""
    tree = ET.parse(session_file)
    root = tree.getroot()
    next_id = int(root.get('id-counter'))
    ids = list(range(next_id + 1, next_id + 6))
    root.set('id-counter', str(next_id + 10))
    length = frames * SUPERCLOCK // RATE

    def child(tag):
        node = root.find(tag)
        if node is None:
            raise CheckError(f'the session file has no <{tag}>')
        return node

    sources = child('Sources')
    for channel in (0, 1):
        ET.SubElement(sources, 'Source', {
            'name': wav, 'origin': wav, 'type': 'audio', 'flags': '', 'id': str(ids[channel]),
            'channel': str(channel), 'captured-for': '', 'gain': '1', 'natural-position': 'a0'})

    def region(parent, region_id, whole_file):
        ET.SubElement(parent, 'Region', {
            'name': 'signal', 'id': str(region_id), 'type': 'audio', 'channels': '2',
            'whole-file': whole_file, 'start': 'a0', 'length': f'a{length}@a0', 'position': 'a0',
            'sync-position': 'a0', 'muted': '0', 'opaque': '1', 'locked': '0', 'automatic': '0',
            'import': '0', 'external': '0', 'hidden': '0', 'position-locked': '0', 'layering-index': '0',
            'scale-amplitude': '1', 'envelope-active': '0', 'fade-in-active': '0', 'fade-out-active': '0',
            'default-fade-in': '0', 'default-fade-out': '0', 'source-0': str(ids[0]), 'source-1': str(ids[1]),
            'master-source-0': str(ids[0]), 'master-source-1': str(ids[1])})

    region(child('Regions'), ids[2], '1')
    playlist = next((p for p in child('Playlists') if p.get('name') == 'In'), None)
    if playlist is None:
        raise CheckError('the session file has no playlist for track "In"')
    region(playlist, ids[3], '0')
    ET.SubElement(child('Locations'), 'Location', {
        'id': str(ids[4]), 'name': 'session', 'start': 'a0', 'end': f'a{length}', 'flags': 'IsSessionRange',
        'locked': '0', 'timestamp': '0', 'cue': '0'})
    tree.write(session_file, encoding='UTF-8', xml_declaration=True)


def parse_step(output):
    """The Lua steps' report: (latency, {index: (value, lower, upper, continuous, automatable, label)})."""
    latency, params = None, {}
    for line in output.splitlines():
        field = line.split('\t')
        if field[0] == 'plugin' and len(field) == 3:
            latency = int(field[2])
        elif field[0] == 'param' and len(field) == 8:
            params[int(field[1])] = (float(field[2]), float(field[3]), float(field[4]),
                                     field[5] == '1', field[6] == '1', field[7])
    if latency is None:
        raise CheckError('the Ardour step did not finish')
    return latency, params


# ---- one bundle -----------------------------------------------------------------------------------

class BundleCheck:
    def __init__(self, name, bundle, host, crash_library, work, signal_wav, preroll_wav):
        self.name, self.bundle, self.host, self.crash_library = name, bundle, host, crash_library
        self.signal_wav, self.preroll_wav = signal_wav, preroll_wav
        self.dir = os.path.join(work, re.sub(r'\W+', '_', name))
        self.session = os.path.join(self.dir, 'session')
        self.steady_session = os.path.join(self.dir, 'steady', 'session')
        self.log_path = os.path.join(self.dir, 'log.txt')
        vst3 = os.path.join(self.dir, 'vst3')
        self.link = os.path.join(vst3, os.path.basename(bundle))
        # a private Ardour configuration and plug-in cache, and a VST3 folder with this bundle only
        self.env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.dir, 'config'),
                        XDG_CACHE_HOME=os.path.join(self.dir, 'cache'), VST3_PATH=vst3)
        self.crashes = os.path.join(self.dir, 'crashes')   # a folder per Ardour run: its crash reports
        self.failures, self.notes, self.third_runs, self.shutdown_crashes = [], [], 0, 0
        self.ardour_runs = 0
        self.reruns = collections.Counter()  # runs run again, by what went wrong

    def run_logged(self, command, timeout, **extra_env):
        """Runs one command, its output logged: (exit status, or None when it hung past the timeout
        and was stopped; its output; its process id)."""
        with open(self.log_path, 'a') as log:
            log.write('$ ' + ' '.join(command) + '\n')
            log.flush()
            with subprocess.Popen(command, env=dict(self.env, **extra_env), stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True, errors='replace') as process:
                try:
                    output, _ = process.communicate(timeout=timeout)
                except subprocess.TimeoutExpired:
                    process.kill()
                    output, _ = process.communicate()
                    log.write(output + f'[stopped: no end after {timeout} s]\n')
                    return None, output, process.pid
            log.write(output + f'[exit {process.returncode}]\n')
            return process.returncode, output, process.pid

    @staticmethod
    def failed(what, code, output, timeout):
        if code is None:
            return CheckError(f'{what} hung for {timeout} s')
        if code < 0:
            return CheckError(f'{what} died of signal {-code}')
        last = [l for l in output.splitlines() if l.strip()][-1:] or ['no output']
        return CheckError(f'{what} failed (exit {code}: {last[0].strip()[:160]})')

    def step(self, what, command, timeout=STEP_TIMEOUT, **extra_env):
        """One of our own steps (the scan, orvane_host): anything but a clean exit fails the bundle."""
        code, output, _ = self.run_logged(command, timeout, **extra_env)
        if code != 0:
            raise self.failed(what, code, output, timeout)
        return output

    def ardour(self, what, command, whole, before=None):
        """One Ardour step, `before` run ahead of each of its runs, each run with the crash library
        loaded (its reports in a folder of the run's own). Ardour 7.3 itself, with no plug-in in the
        session as well, now and then dies of a signal (a double free in its exporter) after its work
        is done, now and then aborts an export on that heap fault before or as it writes its file,
        now and then hangs as an export starts (its butler waiting for the engine's process lock),
        and now and then, dying of that double free, leaves the export's file whole but overwritten
        by freed memory (values near 1e12 to 1e31 at every 2048th frame: a buffer used after it was
        freed). So:
          - a crash with a frame in the bundle's module is the plug-in's: the bundle fails at once,
            whatever the run's work (its prepare, its blocks, its release, Ardour's exit);
          - a crash wholly in Ardour's code whose work whole(output) finds whole is used as it is;
            one whose work is not whole, or whose file freed memory overwrote (whole(output) ==
            OVERWRITTEN), and a run that hangs, are run again (self.reruns counts them by cause,
            self.third_runs the steps that needed a third run or more), and the step fails the
            bundle when RUNS runs in a row go wrong so: such a rerun can't hide a crash of ours;
          - a death the check can't place (no report: a signal from outside, the library not
            loaded; a report without a frame) and an exit status fail the bundle at once.
        A plug-in that brings Ardour down on every run fails."""
        failures = []
        for attempt in range(RUNS):
            if attempt == 2:
                self.third_runs += 1
            if before is not None:
                before()
            self.ardour_runs += 1
            crashes = os.path.join(self.crashes, str(self.ardour_runs))
            os.makedirs(crashes, exist_ok=True)
            code, output, pid = self.run_logged(command, EXPORT_TIMEOUT, ORVANE_CRASH_FOLDER=crashes,
                                                LD_PRELOAD=self.crash_library)
            crash = read_crash(crashes, pid)
            if crash is not None and crash.in_module(self.bundle):
                raise CheckError(f'{what}: the plug-in crashed, {crash.signal_text()} in '
                                 f'{crash.where(crash.in_module(self.bundle)[0])}, on run {attempt + 1}')
            if code is None:
                cause, failure = 'hung', f'hung for {EXPORT_TIMEOUT} s'
            elif code < 0:
                if crash is None or not crash.frames:
                    raise CheckError(f'{what} died of signal {-code} with ' + (
                        'no crash report: not a crash the check can place' if crash is None else
                        'a crash report without frames: whose crash it is is unknown'))
                work = whole(output)
                if work and work is not OVERWRITTEN:
                    self.shutdown_crashes += 1
                    return output
                cause = 'overwritten' if work is OVERWRITTEN else 'crashed in Ardour'
                failure = (f'died of {crash.signal_text()} in Ardour\'s code ({crash.where()})'
                           + (' with its file overwritten by freed memory' if work is OVERWRITTEN else
                              ' before its work was whole'))
            elif code != 0:
                raise self.failed(what, code, output, EXPORT_TIMEOUT)
            else:
                return output
            failures.append(failure)
            if attempt == RUNS - 1:
                if len(set(failures)) == 1:
                    raise CheckError(f'{what} {failure}, on each of {RUNS} runs in a row')
                raise CheckError(f'{what} went wrong on each of {RUNS} runs in a row: ' + '; '.join(
                    f'run {n} {f}' for n, f in enumerate(failures, 1)))
            self.reruns[cause] += 1

    def lua(self, session, *args):
        """A session.lua step; its work is whole once it printed "end" (the session saved)."""
        if args[0] == 'create':
            before = lambda: shutil.rmtree(session, ignore_errors=True)
        else:
            before = None
        output = self.ardour(f'Ardour ({args[0]})', [ARDOUR_LUA, os.path.join(HERE, 'session.lua'),
                                                      args[0], session, *args[1:]],
                             whole=lambda out: 'end' in out.splitlines(), before=before)
        if 'end' not in output.splitlines():
            raise CheckError(f'Ardour ({args[0]}) stopped before its end')
        return parse_step(output)

    def export(self, session, out):
        """Ardour's export of the session to `out`: whole when that file holds all of the session's
        audio. Its render, which fails at once when it is short, silent or not finite."""
        def fresh():
            if os.path.exists(out):
                os.remove(out)

        def whole(_):
            try:
                x = read_wav(out)
            except (OSError, CheckError):
                return False
            if x.shape[1] != 2 or len(x) < LEAD_IN + SIGNAL:
                return False
            return OVERWRITTEN if not np.isfinite(x).all() or np.abs(x).max() > FREED_LEVEL else True

        self.ardour('Ardour export', [ARDOUR_EXPORT, '-b', 'float', '-o', out, session,
                                      os.path.basename(session)], whole, before=fresh)
        return self.rendered(out, 'Ardour', 0)

    def ours(self, out, sets=()):
        """Our host's render of the pre-roll and the session's audio, from the session's first sample."""
        command = [self.host, self.link, '--input', self.preroll_wav, '--output', out,
                   '--rate', str(RATE), '--block', str(BLOCK)]
        for s in sets:
            command += ['--set', s]
        self.step('orvane_host', command)
        return self.rendered(out, 'our host', PREROLL)

    def rendered(self, path, who, start):
        """The render in the file from `start`, the session's first sample: the whole file must be
        finite, the session's audio there whole, and what follows the lead-in (the signal) not silent."""
        if not os.path.exists(path):
            raise CheckError(f'{who} wrote no render')
        x = read_wav(path)
        if x.shape[1] != 2 or len(x) < start + LEAD_IN + SIGNAL:
            raise CheckError(f'{who} rendered {len(x)} frames of {x.shape[1]} channels')
        if not np.isfinite(x).all():
            raise CheckError(f'{who}\'s render is not finite')
        x = x[start:]
        if np.abs(x[LEAD_IN:]).max() < 10 ** (-80 / 20):
            raise CheckError(f'{who}\'s render is silent')
        return x

    def run(self):
        started = time.monotonic()
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(os.path.dirname(self.link))
        os.symlink(self.bundle, self.link)
        self.level = self.null = self.steady_null = self.move = None
        self.state = '-'
        try:
            self.check()
        except CheckError as e:
            self.failures.append(str(e))
        self.seconds = time.monotonic() - started
        return self

    def compare(self, ours, theirs, latency, what):
        """Level and null of Ardour's render against ours, lined up; the null is the level of the
        difference against ours (dB)."""
        a, b, lag = align(ours, theirs, latency)
        if lag:
            self.notes.append(f'{what}ours {lag:+d} samples against Ardour')
        return rms_db(b) - rms_db(a), rms_db(a - b) - rms_db(a)

    def check(self):
        # Ardour's luasession reads the plug-in cache but does not scan: fill it first
        self.step('Ardour\'s VST3 scan', [VST3_SCANNER, '-f', self.link],
                  LD_LIBRARY_PATH=ARDOUR_LIBS + ':' + os.environ.get('LD_LIBRARY_PATH', ''))
        latency, params = self.lua(self.session, 'create', self.link)
        add_signal_to_session(os.path.join(self.session, os.path.basename(self.session) + '.ardour'),
                              self.signal_wav, LEAD_IN + SIGNAL)
        unsteady = UNSTEADY.get(self.name)
        if unsteady is not None and unsteady[1]:
            # the steady setting gets a session of its own, a copy of this one before any change
            shutil.copytree(self.session, self.steady_session, symlinks=True)
        theirs = self.export(self.session, os.path.join(self.dir, 'ardour.wav'))
        ours = self.ours(os.path.join(self.dir, 'ours.wav'))
        self.level, self.null = self.compare(ours, theirs, latency, '')
        if abs(self.level) > LEVEL_LIMIT_DB:
            self.failures.append(f'level differs by {self.level:+.2f} dB (Ardour against ours)')
        if unsteady is None and self.null > NULL_LIMIT_DB:
            self.failures.append(f'Ardour\'s render and ours null to {self.null:.1f} dB only')
        elif unsteady is not None and self.null <= NULL_LIMIT_DB:
            self.notes.append('nulls though listed as unsteady')
        if unsteady is not None and unsteady[1]:
            self.check_steady(unsteady[1], params, latency)

        index, before, after, ours_move = self.pick_parameter(params, rms_db(ours))
        if index is None:
            self.failures.append(f'no continuous automatable parameter moves our level by {MOVE_WANTED_DB} dB')
            return
        label = params[index][5]
        lower, upper = params[index][1:3]
        _, saved = self.lua(self.session, 'set', str(index), repr(lower + after * (upper - lower)))
        _, reloaded = self.lua(self.session, 'get')
        self.check_state(saved, reloaded, {index: lower + after * (upper - lower)})
        moved = self.export(self.session, os.path.join(self.dir, 'ardour_moved.wav'))
        ardour_move = rms_db(moved) - rms_db(theirs)
        self.move = f'{label} {before:.3f}->{after:.3f}: Ardour {ardour_move:+.2f} dB, ours {ours_move:+.2f} dB'
        if abs(ardour_move - ours_move) > MOVE_LIMIT_DB:
            self.failures.append(f'moving {label} changes Ardour\'s level by {ardour_move:+.2f} dB, '
                                 f'ours by {ours_move:+.2f} dB')

    def check_steady(self, setting, params, latency):
        """Renders the steady setting (parameter names and normalised values) through Ardour, set
        in the session's copy, and through our host, and requires the two to null."""
        by_label = {}
        for i, p in params.items():
            by_label.setdefault(p[5], []).append(i)
        requested, command = {}, []
        for label, value in setting.items():
            if len(by_label.get(label, [])) != 1:
                raise CheckError(f'the steady setting\'s "{label}" is not one parameter in Ardour')
            index = by_label[label][0]
            lower, upper = params[index][1:3]
            requested[index] = lower + value * (upper - lower)
            command += [str(index), repr(requested[index])]
        _, saved = self.lua(self.steady_session, 'set', *command)
        self.check_state(saved, None, requested)
        theirs = self.export(self.steady_session, os.path.join(self.dir, 'ardour_steady.wav'))
        ours = self.ours(os.path.join(self.dir, 'ours_steady.wav'), [f'{k}={v}' for k, v in setting.items()])
        _, self.steady_null = self.compare(ours, theirs, latency, 'steady: ')
        if self.steady_null > NULL_LIMIT_DB:
            self.failures.append(f'with {steady_text(setting)} Ardour\'s render and ours null to '
                                 f'{self.steady_null:.1f} dB only')

    def pick_parameter(self, params, ours_db):
        """The continuous automatable parameter that moves our render most among the first tried
        (names that suggest a level first); stops at the first that moves it 3 dB."""
        labels = [p[5] for p in params.values()]
        candidates = [i for i, p in params.items() if p[3] and p[4] and labels.count(p[5]) == 1
                      and '=' not in p[5] and p[2] > p[1]]
        hint = re.compile(r'out|volume|level|gain|mix|drive|input', re.I)
        candidates.sort(key=lambda i: not hint.search(params[i][5]))
        best, tried = (None, 0.0, 0.0, 0.0), []
        for index in candidates[:MOVE_TRIES]:
            value, lower, upper, _, _, label = params[index]
            before = (value - lower) / (upper - lower)
            after = round(before - MOVE_STEP if before >= 0.5 else before + MOVE_STEP, 6)
            tried.append(os.path.join(self.dir, f'ours_moved_{index}.wav'))
            change = rms_db(self.ours(tried[-1], [f'{label}={after}'])) - ours_db
            if abs(change) > abs(best[3]):
                best = (index, before, after, change)
            if abs(change) >= 3.0:
                break
        if best[0] is not None:
            os.replace(os.path.join(self.dir, f'ours_moved_{best[0]}.wav'), os.path.join(self.dir, 'ours_moved.wav'))
        for path in tried:
            if os.path.exists(path):
                os.remove(path)
        if best[0] is None or abs(best[3]) < MOVE_WANTED_DB:
            return None, 0.0, 0.0, 0.0
        return best

    def check_state(self, saved, reloaded, requested):
        """Each parameter set holds the value Ardour set ({index: value}), and the reloaded session
        (unless None) every value saved."""
        changed = []
        for index, value in requested.items():
            if abs(saved[index][0] - value) > STATE_LIMIT:
                changed.append(f'{saved[index][5]} set to {value:.6f} holds {saved[index][0]:.6f}')
        if reloaded is not None and saved.keys() != reloaded.keys():
            changed.append('the parameter list after reload')
        for i in sorted(saved.keys() & (reloaded or {}).keys()):
            if abs(saved[i][0] - reloaded[i][0]) > STATE_LIMIT:
                changed.append(f'{saved[i][5]} {saved[i][0]:.6f} -> {reloaded[i][0]:.6f} after reload')
        if changed:
            self.state = 'changed'
            self.failures.append('state not kept: ' + ', '.join(changed[:4])
                                 + (f' and {len(changed) - 4} more' if len(changed) > 4 else ''))
        elif reloaded is not None and self.state == '-':
            self.state = 'kept'

    def line(self):
        """One line: the verdict and the measurements; why it fails is listed in the summary."""
        level = '-' if self.level is None else f'{self.level:+.2f} dB'
        null = '-' if self.null is None else f'{self.null:.0f} dB'
        if self.name in UNSTEADY:
            null += ' unsteady' + ('' if self.steady_null is None else f', {self.steady_null:.0f} dB steady')
        notes = self.notes + [f'reruns {rerun_text(self.reruns)}']
        if self.third_runs:
            notes.append(f'{self.third_runs} step(s) needed a third run or more')
        if self.shutdown_crashes:
            notes.append(f'{self.shutdown_crashes} Ardour run(s) crashed in Ardour\'s code after their work was whole')
        return (f'{self.name:<22}{"PASS" if not self.failures else "FAIL"}  level {level:>9}  null {null}  '
                f'state {self.state:<7}  moved {self.move or "-"}  ({self.seconds:.0f} s'
                + ''.join(f'; {n}' for n in notes) + ')')


def rerun_text(reruns):
    """"0", or the count with its causes: "3 (aborted 2, hung 1)"."""
    total = sum(reruns.values())
    if not total:
        return '0'
    return f'{total} (' + ', '.join(f'{cause} {n}' for cause, n in sorted(reruns.items())) + ')'


# ---- the run --------------------------------------------------------------------------------------

def find_bundles(build):
    """{bundle name: path} for every plug-in bundle built under the folder."""
    bundles = {}
    for root, dirs, _ in os.walk(build):
        dirs.sort()
        for d in [d for d in dirs if d.endswith('.vst3')]:
            if os.path.basename(root) == 'VST3':
                bundles.setdefault(d[:-5], os.path.join(root, d))
        dirs[:] = [d for d in dirs if not d.endswith('.vst3')]
    return bundles


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('build', help='the build folder (bundles and tools/host/orvane_host)')
    parser.add_argument('names', nargs='*', help='only these bundles (bundle or product-folder names)')
    parser.add_argument('-j', '--jobs', type=int, default=8, help='bundles checked at a time (8)')
    parser.add_argument('--work', help='work folder (BUILD/dawcheck)')
    args = parser.parse_intermixed_args(argv)

    build = os.path.abspath(args.build)
    host = os.path.join(build, 'tools', 'host', 'orvane_host')
    crash_library = os.path.join(build, CRASH_LIBRARY)
    for tool in (host, crash_library, ARDOUR_LUA, ARDOUR_EXPORT, VST3_SCANNER):
        if not os.access(tool, os.X_OK):
            print(f'dawcheck: {tool} is missing', file=sys.stderr)
            return 2
    bundles = find_bundles(build)
    if not bundles:
        print(f'dawcheck: no VST3 bundles under {build}', file=sys.stderr)
        return 2
    key = lambda s: re.sub(r'[\s_-]+', '', s).lower()
    by_key = {key(n): n for n in bundles}
    names = list(dict.fromkeys(by_key.get(key(n), n) for n in args.names)) or sorted(bundles, key=str.lower)

    work = os.path.abspath(args.work or os.path.join(build, 'dawcheck'))
    os.makedirs(work, exist_ok=True)
    session_audio = np.vstack([np.zeros((LEAD_IN, 2)), test_signal()])
    signal_wav, preroll_wav = os.path.join(work, 'signal.wav'), os.path.join(work, 'signal_after_silence.wav')
    write_wav(signal_wav, session_audio)
    write_wav(preroll_wav, np.vstack([np.zeros((PREROLL, 2)), session_audio]))

    print(f'Checking {len(names)} bundles in Ardour 7 against orvane_host, {args.jobs} at a time '
          f'(work folder {work})', flush=True)
    started = time.monotonic()
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = [pool.submit(BundleCheck(n, bundles[n], host, crash_library, work, signal_wav, preroll_wav).run)
                for n in names if n in bundles]
        for job in concurrent.futures.as_completed(jobs):
            results.append(job.result())
            print(results[-1].line(), flush=True)
    failed = {r.name: r.failures for r in results if r.failures}
    failed.update({n: ['no bundle of that name'] for n in names if n not in bundles})
    reruns = sum((r.reruns for r in results), collections.Counter())
    third_runs = sum(r.third_runs for r in results)
    crashes = sum(r.shutdown_crashes for r in results)
    print(f'{len(names) - len(failed)} of {len(names)} bundles pass ({time.monotonic() - started:.0f} s; '
          f'Ardour runs run again: {rerun_text(reruns)}; {third_runs} step(s) needed a third run or more; '
          f'{crashes} Ardour run(s) crashed in Ardour\'s code after their work was whole)')
    for name in sorted(failed, key=str.lower):
        print(f'  FAIL {name}: ' + '; '.join(failed[name]))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
