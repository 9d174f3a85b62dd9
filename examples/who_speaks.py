#!/usr/bin/env python3
"""Who speaks in each shot: reads a trimbay-vision report and prints, for every
shot between two cuts, the face (by its place in the picture) whose mouth moved
the most. Standard library only.

usage: who_speaks.py report.json      (or - to read standard input)

    trimbay-vision faces interview.mp4 > report.json && who_speaks.py report.json

A face is followed from frame to frame by its place: a face whose centre lies
within 0.1 of the frame's size of where a face was last seen is the same face.
Mouth movement is the sum of the changes of its `mouth` value from one sampled
frame to the next; a face that talks opens and closes its mouth, one that
smiles keeps it open.
"""
import json
import math
import sys

SAME_FACE = 0.1


def shots(report):
    bounds = [0.0] + list(report["cuts"]) + [report["duration"]]
    return [(start, end) for start, end in zip(bounds, bounds[1:]) if end > start]


def tracks_in(frames):
    tracks = []  # each: {"centre": (x, y), "mouths": [..]}
    for frame in frames:
        for face in frame["faces"]:
            centre = (face["x"] + face["w"] / 2, face["y"] + face["h"] / 2)
            near = [t for t in tracks if math.dist(t["centre"], centre) < SAME_FACE]
            track = min(near, key=lambda t: math.dist(t["centre"], centre), default=None)
            if track is None:
                track = {"centre": centre, "mouths": []}
                tracks.append(track)
            track["centre"] = centre
            track["mouths"].append(face["mouth"])
    return tracks


def movement(track):
    mouths = track["mouths"]
    return sum(abs(b - a) for a, b in zip(mouths, mouths[1:]))


def main():
    source = sys.stdin if sys.argv[1:] in ([], ["-"]) else open(sys.argv[1])
    report = json.load(source)
    for number, (start, end) in enumerate(shots(report), 1):
        frames = [f for f in report["frames"] if start <= f["t"] < end]
        tracks = tracks_in(frames)
        heading = f"shot {number}  {start:7.3f} - {end:7.3f} s"
        if not tracks:
            print(f"{heading}: no faces")
            continue
        speaker = max(tracks, key=movement)
        x, y = speaker["centre"]
        print(f"{heading}: face at ({x:.2f}, {y:.2f}) moved most "
              f"(mouth movement {movement(speaker):.3f} over {len(speaker['mouths'])} frames, "
              f"{len(tracks)} face(s) in the shot)")


if __name__ == "__main__":
    main()
