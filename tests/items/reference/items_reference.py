#!/usr/bin/env python3
"""Independent reference values of the item analysis, written without the program's code.

Each case's figures are computed from the textbook definitions (psych's alpha(): raw.r, r.drop,
raw and standardized alpha with the item dropped; Feldt 1965 for the interval):

  * exact cases: rational arithmetic (fractions) for means, covariances and alphas; square roots
    and F quantiles with mpmath at 50 digits (the quantile by root-finding on mpmath's regularized
    incomplete beta, not a library quantile function);
  * the well-conditioned case: plain double-precision floats, two-pass means and covariances,
    the yardstick of the 1e-12 agreement test.

Run from this folder: python3 items_reference.py. It writes ../fixtures/*.expected.json and the
generated data file ../fixtures/well_conditioned.csv.
"""
import json
import math
import os
from fractions import Fraction

import mpmath

mpmath.mp.dps = 50
HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")


def read_csv(name):
    with open(os.path.join(FIXTURES, name), encoding="ascii", newline="") as f:
        lines = f.read().split("\r\n")
    lines = [l for l in lines if l != ""]
    labels = lines[0].split(",")
    rows = [l.split(",") for l in lines[1:]]
    return labels, rows


def listwise(rows):
    kept = [r for r in rows if all(c.strip() != "" for c in r)]
    return kept, len(rows) - len(kept)


def f_quantile(p, d1, d2):
    """The p quantile of F(d1, d2): F = d2 x / (d1 (1 - x)) where I_x(d1/2, d2/2) = p."""
    a, b = mpmath.mpf(d1) / 2, mpmath.mpf(d2) / 2
    lo, hi = mpmath.mpf(0), mpmath.mpf(1)
    for _ in range(400):  # bisection: monotone, no starting guess needed
        mid = (lo + hi) / 2
        if mpmath.betainc(a, b, 0, mid, regularized=True) < p:
            lo = mid
        else:
            hi = mid
    x = (lo + hi) / 2
    return d2 * x / (d1 * (1 - x))


def analyse(c, k, labels, means, n, dropped, population, level, exact):
    """c: covariance matrix (list of lists, Fraction or float), means or None, n or None."""
    sqrt = (lambda v: mpmath.sqrt(mpmath.mpf(v.numerator) / v.denominator)) if exact else math.sqrt
    num = (lambda v: float(mpmath.mpf(v.numerator) / v.denominator)) if exact else float
    zero = Fraction(0) if exact else 0.0

    def f(v):
        if v is None:
            return None
        return float(v) if isinstance(v, mpmath.mpf) else num(v)

    def total(idx):
        return sum((c[p][q] for p in idx for q in idx), zero)

    def alpha(idx):
        m = len(idx)
        t = total(idx)
        if m < 2 or t == 0:
            return None
        off = t - sum((c[p][p] for p in idx), zero)
        return Fraction(m, m - 1) * off / t if exact else (m / (m - 1)) * off / t

    def corr(a_cov, v1, v2):
        if not (v1 > 0 and v2 > 0):
            return None
        if exact:
            return mpmath.mpf(a_cov.numerator) / a_cov.denominator / sqrt(v1 * v2)
        return a_cov / math.sqrt(v1 * v2)

    def mean_r(idx):
        if len(idx) < 2 or any(not (c[p][p] > 0) for p in idx):
            return None
        s = sum(corr(c[p][q], c[p][p], c[q][q]) for p in idx for q in idx if p != q)
        return s / (len(idx) * (len(idx) - 1))

    def std_alpha(idx):
        r = mean_r(idx)
        if r is None:
            return None
        m = len(idx)
        d = 1 + (m - 1) * r
        return None if d == 0 else m * r / d

    def sd(v):
        if v < 0:
            return None
        if not population:
            return sqrt(v)
        if n is None or n < 2:
            return None
        return sqrt(v * n / (n - 1) if exact else v * n / (n - 1))

    allidx = list(range(k))
    a = alpha(allidx)
    lower = upper = None
    if n is not None and n >= 2 and k >= 2:
        d1, d2 = n - 1, (n - 1) * (k - 1)
        g = (1 - mpmath.mpf(level)) / 2
        am = mpmath.mpf(a.numerator) / a.denominator if exact else mpmath.mpf(a)
        lower = 1 - (1 - am) * f_quantile(1 - g, d1, d2)
        upper = 1 - (1 - am) * f_quantile(g, d1, d2)
    out = {
        "items": k,
        "observations": n,
        "dropped": dropped,
        "alpha": f(a),
        "standardized_alpha": f(std_alpha(allidx)),
        "mean_inter_item_r": f(mean_r(allidx)),
        "scale_mean": f(sum(means, zero)) if means is not None else None,
        "scale_sd": f(sd(total(allidx))),
        "alpha_ci": {"level": level, "lower": f(lower), "upper": f(upper), "method": "feldt"},
        "item_statistics": [],
    }
    for j in allidx:
        rest = [p for p in allidx if p != j]
        out["item_statistics"].append({
            "label": labels[j],
            "mean": f(means[j]) if means is not None else None,
            "sd": f(sd(c[j][j])),
            "r": f(corr(sum((c[j][q] for q in allidx), zero), c[j][j], total(allidx))),
            "r_drop": f(corr(sum((c[j][q] for q in rest), zero), c[j][j], total(rest))),
            "alpha_if_deleted": f(alpha(rest)),
            "std_alpha_if_deleted": f(std_alpha(rest)),
        })
    return out


def from_rows(labels, rows, dropped, level=0.95, exact=True):
    conv = Fraction if exact else float
    x = [[conv(v.strip()) for v in r] for r in rows]
    n, k = len(x), len(labels)
    means = [sum((r[j] for r in x), conv(0)) / n for j in range(k)]
    # Population covariances (divided by N), two passes.
    c = [[sum(((r[p] - means[p]) * (r[q] - means[q]) for r in x), conv(0)) / n for q in range(k)]
         for p in range(k)]
    return analyse(c, k, labels, means, n, dropped, True, level, exact)


def from_matrix(lower, n, level=0.95):
    k = len(lower)
    c = [[Fraction(lower[max(p, q)][min(p, q)]) for q in range(k)] for p in range(k)]
    return analyse(c, k, ["Var%d" % (j + 1) for j in range(k)], None, n, 0, False, level, True)


def well_conditioned_rows():
    """300 observations of 8 items: a common factor plus noise, three decimals, from an LCG."""
    state = 20240601

    def uniform():
        nonlocal state
        state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (state >> 11) / float(1 << 53)

    rows = []
    for _ in range(300):
        factor = sum(uniform() for _ in range(6)) - 3.0
        rows.append(["%.3f" % (3.0 + 0.7 * factor * (1 + j % 3) / 2 + (uniform() - 0.5) * 1.5 + 0.1 * j)
                     for j in range(8)])
    return rows


def write(name, value):
    with open(os.path.join(FIXTURES, name), "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    for case in ["worked_example", "two_items", "reverse_keyed", "zero_variance"]:
        labels, rows = read_csv(case + ".csv")
        write(case + ".expected.json", from_rows(labels, rows, 0))
    labels, rows = read_csv("listwise.csv")
    kept, dropped = listwise(rows)
    write("listwise.expected.json", from_rows(labels, kept, dropped))
    labels, rows = read_csv("reverse_keyed.csv")
    write("reverse_keyed_level_90.expected.json", from_rows(labels, rows, 0, level=0.9))
    # tests/covariance/fixtures/items3.txt: the lower triangle 1.0 / 0.5 2.0 / 0.3 0.4 1.5.
    items3 = [[Fraction("1.0")], [Fraction("0.5"), Fraction("2.0")],
              [Fraction("0.3"), Fraction("0.4"), Fraction("1.5")]]
    write("items3_n10.expected.json", from_matrix(items3, 10))
    write("items3_no_n.expected.json", from_matrix(items3, None))

    rows = well_conditioned_rows()
    labels = ["X%d" % (j + 1) for j in range(8)]
    with open(os.path.join(FIXTURES, "well_conditioned.csv"), "w", encoding="ascii", newline="") as f:
        f.write(",".join(labels) + "\r\n")
        for r in rows:
            f.write(",".join(r) + "\r\n")
    write("well_conditioned.expected.json", from_rows(labels, rows, 0, exact=False))


if __name__ == "__main__":
    main()
