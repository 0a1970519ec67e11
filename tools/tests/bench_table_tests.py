#!/usr/bin/env python3
"""Tests of tools/bench-table: the growth measure of its scaling rows, on costs written for the case, and
what each row is judged against and whether it is met at the median and at the p90 of the runs."""
import importlib.machinery
import importlib.util
import os
import unittest

_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench-table")
_loader = importlib.machinery.SourceFileLoader("bench_table", _path)
bench_table = importlib.util.module_from_spec(importlib.util.spec_from_loader("bench_table", _loader))
_loader.exec_module(bench_table)


def per_item(total_cost, sizes):
    return {n: total_cost(n) / n for n in sizes}


TREE = (500, 2000, 5000)
GRID = (5000, 20000, 50000)


class MarginalGrowthTests(unittest.TestCase):
    def test_linear_costs_grow_by_one_and_quadratic_ones_by_the_ratio_of_the_intervals(self):
        cases = [
            ("linear", lambda n: 0.5 * n, GRID, 1.0),
            ("linear with a fixed cost", lambda n: 1000 + 0.5 * n, TREE, 1.0),
            ("quadratic", lambda n: 1e-5 * n * n, GRID, 70000 / 25000),
            ("quadratic with a fixed cost", lambda n: 1000 + 1e-4 * n * n, TREE, 7000 / 2500),
        ]
        for name, cost, sizes, growth in cases:
            with self.subTest(name):
                self.assertAlmostEqual(bench_table.marginal_growth(per_item(cost, sizes)), growth, places=6)

    def test_a_cost_that_hardly_grows_is_not_taken_for_a_steep_one_by_its_noise(self):
        # Measured: a repaint of the visible rows of 500, 2000 and 5000 items, two runs of the
        # same code; the differences are within the runs' spread.
        for sizes in ({500: 3.41, 2000: 0.916, 5000: 0.425}, {500: 3.61, 2000: 0.979, 5000: 0.556}):
            with self.subTest(sizes=sizes):
                self.assertLessEqual(bench_table.marginal_growth(sizes), 1.5)

    def test_fewer_than_three_sizes_give_no_growth(self):
        self.assertIsNone(bench_table.marginal_growth({500: 1.0, 2000: 1.0}))


class JudgementTests(unittest.TestCase):
    def test_every_row_with_an_anchor_is_judged_against_it_or_says_it_is_information_only(self):
        for row in bench_table.ROWS:
            with self.subTest(row=row["key"]):
                judged = bench_table.judged_text(row)
                if row.get("anchor") and not row.get("baseline"):
                    self.assertTrue(judged.startswith("`" + row["anchor"]) or "information only" in judged, judged)
                    relative = any(row.get(k) is not None for k in ("max_ratio", "min_ratio", "max_added"))
                    information = not relative or bool(row.get("info")) or row.get("judged") is False
                    self.assertEqual("information only" in judged, information, judged)

    def test_targets_are_met_at_the_median_and_at_the_p90_each(self):
        row = dict(key="r", title="t", program="p", figure="F", anchor="A", metric="p99_us",
                   anchor_metric="closed_us", sense="cost", max_added=1000)
        cases = [  # (figure, anchor) per run, met at the median, met at the p90
            ([(1500, 1000)] * 10, "yes", "yes"),
            ([(1500, 1000)] * 8 + [(9000, 1000)] * 2, "yes", "no"),
            ([(2500, 1000)] * 10, "no", "no"),
        ]
        for runs, median_met, p90_met in cases:
            with self.subTest(runs=runs):
                measured = [bench_table.measure(row, {"F": {"real": 1, "cpu": 1, "p99_us": f, "closed_us": a},
                                                      "A": {"real": 1, "cpu": 1, "p99_us": f, "closed_us": a}})
                            for f, a in runs]
                s = bench_table.summarize(row, measured)
                self.assertEqual((bench_table.met(row, s), bench_table.met(row, s, "_p90")), (median_met, p90_met))

    def test_information_targets_are_shown_and_never_decide(self):
        # (row's targets, figure ms, anchor ms, met, words in the target column)
        cases = [
            ("ratio judged, bound information", dict(max_ratio=1.5, info_max_ms=16), 20.0, 16.0, "yes",
             ["<= 1.5x", "< 16 ms information only"]),
            ("ratio missed, bound information", dict(max_ratio=1.5, info_max_ms=16), 10.0, 5.0, "no",
             ["<= 1.5x", "< 16 ms information only"]),
            ("a row that is information only", dict(max_ratio=1.5, judged=False), 10.0, 5.0, "-",
             ["information only (<= 1.5x)"]),
        ]
        for name, targets, figure, anchor, met, words in cases:
            with self.subTest(name):
                row = dict(key="r", title="t", program="p", figure="F", anchor="A", metric="time", sense="cost",
                           **targets)
                results = {"F": {"real": figure, "cpu": figure}, "A": {"real": anchor, "cpu": anchor}}
                m = bench_table.measure(row, results)
                s = bench_table.summarize(row, [m])
                self.assertEqual((bench_table.met(row, s), bench_table.met(row, s, "_p90")), (met, met))
                for word in words:
                    self.assertIn(word, bench_table.target_text(row))

    def test_a_baseline_row_takes_its_anchor_from_the_baseline_programs_run(self):
        row = dict(key="r", title="t", program="p", figure="BM_Open", anchor=None, baseline="abc",
                   metric="time", sense="cost", max_ratio=1.0)
        m = bench_table.measure(row, {"BM_Open": {"real": 3.0, "cpu": 3.0}}, {"BM_Open": {"real": 2.0, "cpu": 2.0}})
        self.assertEqual((m["value"], m["anchor"], m["ratio"]), (3.0, 2.0, 1.5))
        self.assertIn("commit abc", bench_table.judged_text(row))
        self.assertEqual(bench_table.target_text(row), "no regression (<= 1x)")
        row["judged"] = False
        self.assertIn("information only", bench_table.judged_text(row))
        self.assertEqual(bench_table.target_text(row), "information only (no regression (<= 1x))")


if __name__ == "__main__":
    unittest.main()
