#!/usr/bin/env python3
"""The difficulty curve as a picture: reads the table of `slingfall-levels certify --forgiveness`
on stdin and writes an SVG of how forgiving each normal level is, in the order a player meets
them (big level by big level), each bar coloured by the spare balls the level gives.

    build/tools/levels/slingfall-levels certify --jobs 8 --forgiveness \\
        | python3 scripts/levels/difficulty-curve.py > docs/levels/difficulty-curve.svg
"""
import re
import sys

rows = []
for line in sys.stdin:
    m = re.match(r"Level_(\d+)_(\d+)\s+(\d+)\s+(\d+)\s+(-?\d+)\s+\d+\s+[\d.]+\s+win\s+(\d+)%", line)
    if m:
        big, sub, balls, needed, spare, share = (int(g) for g in m.groups())
        rows.append((big, sub, spare, share))
if not rows:
    sys.exit("difficulty-curve: no level rows with a forgiveness column on stdin (run certify --forgiveness)")
rows.sort()

bar, gap, left, top, height = 8, 2, 48, 24, 220
width = left + len(rows) * (bar + gap) + 16
colours = {0: "#E4572E", 1: "#F3A712", 2: "#76B041"}
out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{top + height + 56}" font-family="sans-serif" font-size="11">',
       f'<rect width="100%" height="100%" fill="#FFFFFF"/>',
       f'<text x="{left}" y="14" font-size="13">How forgiving each level is (share of a 5 x 5 grid of shots around its hardest winning shot that still wins)</text>']
for pct in (0, 25, 50, 75, 100):
    y = top + height - height * pct / 100
    out.append(f'<line x1="{left}" y1="{y:.1f}" x2="{width - 8}" y2="{y:.1f}" stroke="#DDDDDD"/>')
    out.append(f'<text x="{left - 6}" y="{y + 4:.1f}" text-anchor="end">{pct}%</text>')
for i, (big, sub, spare, share) in enumerate(rows):
    x = left + i * (bar + gap)
    h = max(1.0, height * share / 100)
    out.append(f'<rect x="{x}" y="{top + height - h:.1f}" width="{bar}" height="{h:.1f}" fill="{colours.get(min(spare, 2), "#76B041")}">'
               f'<title>{big + 1}-{sub}: {share}%, {spare} spare</title></rect>')
    if sub == 1:
        out.append(f'<text x="{x}" y="{top + height + 14}">{big + 1}</text>')
legend_y = top + height + 36
for n, (label, colour) in enumerate((("no spare ball", colours[0]), ("one spare", colours[1]), ("two or more spare", colours[2]))):
    x = left + n * 150
    out.append(f'<rect x="{x}" y="{legend_y - 9}" width="10" height="10" fill="{colour}"/><text x="{x + 14}" y="{legend_y}">{label}</text>')
out.append(f'<text x="{width - 8}" y="{top + height + 14}" text-anchor="end">big level</text>')
out.append("</svg>")
print("\n".join(out))
