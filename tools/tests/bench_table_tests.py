#!/usr/bin/env python3
"""Tests of the growth measure of tools/bench-table's scaling rows, on costs written for the case."""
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


if __name__ == "__main__":
    unittest.main()
