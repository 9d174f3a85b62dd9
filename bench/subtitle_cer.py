#!/usr/bin/env python3
"""Character error rate of the subtitles in a report.

usage: subtitle_cer.py <report.json> <subtitles.txt> <seconds per subtitle>

Subtitle i is on screen from i * seconds to (i + 1) * seconds. For every frame
with a text member, the lines in the lower third of the frame are joined and
compared with the subtitle on screen; a frame between two subtitles is skipped.
"""
import json
import sys


def distance(a, b):
    row = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        diagonal, row[0] = row[0], i
        for j in range(1, len(b) + 1):
            diagonal, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1]))
    return row[len(b)]


report = json.load(open(sys.argv[1]))
subtitles = open(sys.argv[2]).read().splitlines()
seconds = float(sys.argv[3])
errors = characters = frames = 0
for frame in report["frames"]:
    if "text" not in frame:
        continue
    index = int(frame["t"] / seconds)
    if index >= len(subtitles) or abs(frame["t"] - round(frame["t"] / seconds) * seconds) < 0.05:
        continue
    read = " ".join(line["s"] for line in frame["text"] if line["y"] > 0.66)
    errors += distance(subtitles[index], read)
    characters += len(subtitles[index])
    frames += 1
print(f"subtitle CER over {frames} frames: {errors / max(characters, 1):.4f}")
