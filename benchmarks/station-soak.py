#!/usr/bin/env python3
"""Soak run of one station: many chains in turn through `zelvo-update station` on the simulated
chain and the virtual clock, each plug and unplug driven by the station's own lines.

Prints the station's resident memory (VmRSS) after chain 10 and after the last chain, the log's
size, the record's line count (each line whole JSON with the serial numbers of its chain), and
the wall and CPU time per chain. Not a test: run it by hand or from CI and compare the figures.

    benchmarks/station-soak.py [--chains 1000] [--build build]
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LATER_CHAINS = 9  # the scenario's chain and this many later ones, in turn


def deck(serial):
    return {"deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8", "serialNumber": serial}


def sola(serial):
    return {"deviceId": 3, "appVersion": "4.8", "picBootloaderVersion": "1.1", "dspAppVersion": "5.1",
            "dspBootloaderVersion": "1.2", "serialNumber": serial}


def chain(turn):
    return [deck(1000 + turn), sola(2000 + turn), sola(3000 + turn)]


class Output:
    """Reads the station's output as it grows and counts the lines that matter."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.rest = ""
        self.counts = {"to be unplugged": 0, "Waiting for a chain on": 0}

    def wait_for(self, text, count, process, limit=120):
        deadline = time.monotonic() + limit
        while self.counts[text] < count:
            if process.poll() is not None:
                sys.exit(f"the station ended with {process.returncode}; see {self.path}")
            if time.monotonic() > deadline:
                sys.exit(f"no {text!r} number {count} within {limit} s; see {self.path}")
            with open(self.path, "r", errors="replace") as stream:
                stream.seek(self.offset)
                new = stream.read()
                self.offset = stream.tell()
            lines = (self.rest + new).split("\n")
            self.rest = lines.pop()
            for line in lines:
                for key in self.counts:
                    if key in line:
                        self.counts[key] += 1
            if self.counts[text] < count:
                time.sleep(0.002)


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--chains", type=int, default=1000)
    parser.add_argument("--build", default="build")
    arguments = parser.parse_args()

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    executable = os.path.join(root, arguments.build, "bin", "zelvo-update")
    work = tempfile.mkdtemp(prefix="zelvo-soak-")
    home = os.path.join(work, "home")
    os.makedirs(home)
    plug = os.path.join(work, "plug")
    record = os.path.join(work, "record.jsonl")
    output_path = os.path.join(work, "station.txt")
    scenario = {"ports": ["COM3"], "chainPort": "COM3", "pluggedWhile": "plug", "devices": chain(0),
                "laterChains": [chain(turn) for turn in range(1, LATER_CHAINS + 1)]}
    with open(os.path.join(work, "chain.json"), "w") as stream:
        json.dump(scenario, stream)

    environment = dict(os.environ, HOME=home, ZELVO_SIM_SCENARIO=os.path.join(work, "chain.json"),
                       ZELVO_VIRTUAL_CLOCK="1")
    with open(output_path, "w") as output_stream:
        station = subprocess.Popen([executable, "station", "--port", "COM3", "--record", record],
                                   stdin=subprocess.DEVNULL, stdout=output_stream, stderr=subprocess.STDOUT,
                                   env=environment)
    output = Output(output_path)
    output.wait_for("Waiting for a chain on", 1, station)

    figures = {}
    start_wall, start_cpu = time.monotonic(), cpu_seconds(station.pid)
    for number in range(1, arguments.chains + 1):
        open(plug, "w").close()
        output.wait_for("to be unplugged", number, station)
        os.remove(plug)
        output.wait_for("Waiting for a chain on", number + 1, station)
        if number == 10:
            figures["rss_after_10_kib"] = rss_kib(station.pid)
            start_wall, start_cpu = time.monotonic(), cpu_seconds(station.pid)
    wall = time.monotonic() - start_wall
    cpu = cpu_seconds(station.pid) - start_cpu
    figures["rss_after_last_kib"] = rss_kib(station.pid)

    station.send_signal(signal.SIGTERM)
    exit_code = station.wait(60)

    log = os.path.join(home, ".config", "ZelvoAudio", "Zelvo Update Tool", "ZelvoAudio-log.txt")
    lines = open(record).read().split("\n")
    whole = lines.pop() == ""
    right = 0
    for index, line in enumerate(lines):
        parsed = json.loads(line)
        turn = index % (LATER_CHAINS + 1)
        serials = [device.get("serial") for device in parsed["devices"]]
        right += parsed["outcome"] == "finished" and serials == [1000 + turn, 2000 + turn, 3000 + turn]

    timed = max(1, arguments.chains - 10)
    print(f"chains:                 {arguments.chains}")
    print(f"VmRSS after chain 10:   {figures.get('rss_after_10_kib', -1) / 1024:.1f} MiB")
    print(f"VmRSS after chain {arguments.chains}: {figures['rss_after_last_kib'] / 1024:.1f} MiB")
    print(f"log size:               {os.path.getsize(log)} bytes")
    print(f"record lines:           {len(lines)} (ends with a line end: {whole}; finished with the "
          f"right serial numbers: {right})")
    print(f"per chain (after 10):   {1000 * wall / timed:.1f} ms wall, {1000 * cpu / timed:.1f} ms CPU "
          f"(the CPU includes the station's looks between plug and unplug)")
    print(f"station exit code:      {exit_code}")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
