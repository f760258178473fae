#!/usr/bin/env python3
"""Counts one program start's requests to the Wine server in a trace.

    server_requests.py TRACE FRAME_CLASS FINAL_CAPTION

TRACE is what `wineserver -d1` wrote while the program started. The
program's thread is the one that creates a window of FRAME_CLASS; its
requests are counted from its first one to the SetWindowText of
FINAL_CAPTION that comes after its first window (the benchmarks' mark),
split at its first window. Prints: before, after, total, and the most
frequent requests after the first window.
"""
import collections
import re
import sys


def main():
    path, frame_class, caption = sys.argv[1:4]
    with open(path, errors="replace") as f:
        lines = f.read().split("\n")
    thread = None
    for line in lines:
        m = re.match(r'^([0-9a-f]{4}): create_window\(.*class=L"' + re.escape(frame_class) + '"', line)
        if m:
            thread = m.group(1)
            break
    if thread is None:
        sys.exit("server_requests: no window of class %s in %s" % (frame_class, path))
    # A request line is "TID: name( args )"; its reply is "TID: name() = ...".
    request = re.compile(r"^" + thread + r": (\w+)\( ")
    names = [m.group(1) for m in map(request.match, lines) if m]
    first_window = names.index("create_window")
    mark_text = 'text=L"%s" )' % caption
    requests = [line for line in lines if request.match(line)]
    end = None
    for i in range(first_window, len(requests)):
        if request.match(requests[i]).group(1) == "set_window_text" and requests[i].endswith(mark_text):
            end = i
    if end is None:
        sys.exit("server_requests: no caption %r after the first window" % caption)
    after = collections.Counter(names[first_window:end])
    common = ", ".join("%s %d" % item for item in after.most_common(5))
    print("%d %d %d %s" % (first_window, end - first_window, end, common))


if __name__ == "__main__":
    main()
