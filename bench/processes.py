"""The bench's readings of a process tree: its members, its memory and its
CPU time, and how it is ended."""
import os
import signal
import subprocess
from pathlib import Path

import numpy as np

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def tree_of(pid):
    children = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                ppid = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry.name))
            except (OSError, IndexError, ValueError):
                pass
    tree, todo = [], [pid]
    while todo:
        current = todo.pop()
        tree.append(current)
        todo.extend(children.get(current, []))
    return tree


def pss_mib(pid):
    total = 0
    for member in tree_of(pid):
        try:
            for line in Path(f"/proc/{member}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")
PRESENT = np.uint64(1 << 63)
PFN_MASK = np.uint64((1 << 55) - 1)


def resident_pages(pid):
    """The physical pages (frame numbers) `pid` has resident, from its page
    map. Only mappings with resident pages are read: WebKit reserves tens of
    gigabytes of address space it never touches."""
    pages = []
    try:
        with open(f"/proc/{pid}/smaps") as smaps, open(f"/proc/{pid}/pagemap", "rb") as pagemap:
            start = end = None
            for line in smaps:
                first = line.split(None, 1)[0]
                if "-" in first and not first.endswith(":"):
                    start, end = (int(part, 16) for part in first.split("-"))
                elif first == "Rss:" and int(line.split()[1]) > 0:
                    pagemap.seek(start // PAGE_SIZE * 8)
                    entries = np.frombuffer(pagemap.read((end - start) // PAGE_SIZE * 8), dtype=np.uint64)
                    present = entries[(entries & PRESENT) != 0] & PFN_MASK
                    pages.append(present[present != 0])
    except OSError:
        pass
    return np.concatenate(pages) if pages else np.empty(0, dtype=np.uint64)


def alone_mib(pid):
    """The memory the process tree holds as if it ran alone: each physical
    page any of its processes has resident, counted once. This is its PSS
    when no other process shares its pages; unlike PSS it does not shrink
    when other WebKit or Chromium processes on the machine share the same
    library pages. Needs root (the page frame numbers); None without."""
    if os.geteuid() != 0:
        return None
    pages = [resident_pages(member) for member in tree_of(pid)]
    return np.unique(np.concatenate(pages)).size * PAGE_SIZE / 2**20 if pages else None


def cpu_seconds(pid):
    total = 0
    for member in tree_of(pid):
        try:
            fields = Path(f"/proc/{member}/stat").read_text().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError):
            pass
    return total / CLOCK_TICKS


def stop(child):
    if child.poll() is None:
        os.killpg(child.pid, signal.SIGTERM)
        try:
            child.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()
