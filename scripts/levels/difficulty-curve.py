#!/usr/bin/env python3
"""The difficulty curve as a picture: reads the table of `slingfall-levels balls` on stdin and
writes an SVG of every level in the order a player meets it (big level by big level, then the
challenges): a bar for the chance a person wins it with the balls it gives, a dark mark for how
forgiving its hardest winning shot is, and the floor its place allows as a line. A bar under the
line is drawn red.

    build/tools/levels/slingfall-levels balls | python3 scripts/levels/difficulty-curve.py > docs/levels/difficulty-curve.svg
"""
import re
import sys

rows = []
for line in sys.stdin:
    m = re.match(r"(Level_(\d+)_(\d+)|ChaLv_(\d+))\s+(\d+)\s+(\d+)\s+(\d+)%\s+(\d+)\s+(\d+)%\s+(\d+)%", line)
    if not m:
        continue
    challenge = m.group(4) is not None
    order = (1, int(m.group(4)), 1) if challenge else (0, int(m.group(2)), int(m.group(3)))
    label = f"C{m.group(4)}" if challenge else f"{int(m.group(2)) + 1}-{m.group(3)}"
    rows.append((order, label, int(m.group(7)), int(m.group(9)), int(m.group(10)), int(m.group(5)), int(m.group(6))))
if not rows:
    sys.exit("difficulty-curve: no level rows on stdin (run slingfall-levels balls after certify --forgiveness)")
rows.sort()

bar, gap, left, top, height = 8, 2, 48, 40, 220
width = left + len(rows) * (bar + gap) + 24
out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{top + height + 60}" font-family="sans-serif" font-size="11">',
       '<rect width="100%" height="100%" fill="#FFFFFF"/>',
       f'<text x="{left}" y="14" font-size="13">The chance a person wins each level with its balls (bars), how forgiving its hardest shot is (marks),</text>',
       f'<text x="{left}" y="30" font-size="13">and the floor its place in the run allows (line); diamond levels are left out</text>']
for pct in (0, 25, 50, 75, 100):
    y = top + height - height * pct / 100
    out.append(f'<line x1="{left}" y1="{y:.1f}" x2="{width - 8}" y2="{y:.1f}" stroke="#DDDDDD"/>')
    out.append(f'<text x="{left - 6}" y="{y + 4:.1f}" text-anchor="end">{pct}%</text>')
floor = []
for i, (order, label, forgiving, chance, fl, balls, needed) in enumerate(rows):
    x = left + i * (bar + gap)
    h = max(1.0, height * chance / 100)
    colour = "#76B041" if chance >= fl else "#E4572E"
    out.append(f'<rect x="{x}" y="{top + height - h:.1f}" width="{bar}" height="{h:.1f}" fill="{colour}">'
               f'<title>{label}: {chance}% with {balls} balls ({needed} needed), {forgiving}% forgiving, floor {fl}%</title></rect>')
    fy = top + height - height * forgiving / 100
    out.append(f'<rect x="{x}" y="{fy - 1:.1f}" width="{bar}" height="2" fill="#333333"/>')
    floor.append(f"{x:.1f},{top + height - height * fl / 100:.1f} {x + bar:.1f},{top + height - height * fl / 100:.1f}")
    if order[2] == 1 and (order[0] == 0 or order[1] == 1):
        out.append(f'<text x="{x}" y="{top + height + 14}">{label.split("-")[0] if order[0] == 0 else "challenges"}</text>')
out.append(f'<polyline points="{" ".join(floor)}" fill="none" stroke="#1F5FAD" stroke-width="2"/>')
legend_y = top + height + 40
for n, (label, colour) in enumerate((("meets its floor", "#76B041"), ("below its floor", "#E4572E"), ("forgiving", "#333333"),
                                     ("floor", "#1F5FAD"))):
    x = left + n * 130
    out.append(f'<rect x="{x}" y="{legend_y - 9}" width="10" height="10" fill="{colour}"/><text x="{x + 14}" y="{legend_y}">{label}</text>')
out.append("</svg>")
print("\n".join(out))
