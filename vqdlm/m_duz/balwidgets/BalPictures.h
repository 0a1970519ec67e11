// The pictures of the balancers' live pages, drawn in code and registered as bitmap resources of
// the page library: the mode pictures (76 x 68: 5001, 5003, 5007, 5008, 5009, 5010, 5011, 5013,
// 5020, 15026), the segment cells (38 x 33: 5015 to 5018 for four chambers, 5022 to 5024 for
// three) and the state symbols (30 x 29, black on red: 5002, 5004, 5005, 5006, 5012, 5014, 5019,
// 5021). Thread: the thread that loads the page library. Owns nothing.
#pragma once

// Registers every picture (again: a later call replaces them with the same pictures).
void RegisterBalancerPictures();
