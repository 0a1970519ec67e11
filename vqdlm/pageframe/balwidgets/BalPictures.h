// The pictures of the balancers' live pages, drawn in code and registered as bitmap resources of
// the page library: the mode pictures (76 x 68: 5001, 5003, 5007, 5008, 5009, 5010, 5011, 5013,
// 5020, 15026), the segment cells (38 x 33: 5015 to 5018 for four chambers, 5022 to 5024 for
// three) and the state symbols (30 x 29, black on red: 5002, 5004, 5005, 5006, 5012, 5014, 5019,
// 5021). Thread: the thread that loads the page library. Owns nothing.
#pragma once

// Registers every picture of the hydro balancer's pages (again: a later call replaces them with
// the same pictures).
void RegisterBalancerPictures();
// The mechanical balancer's pictures: modes 15004, 15006, 15010 to 15014, 15024 to 15026,
// segment cells 15017 to 15020 (two curved arrows each), symbols 15003, 15005, 15008, 15009,
// 15015, 15016, 15021, 15023. The identifier 15026 is a mode picture of both balancers.
void RegisterMechanicalBalancerPictures();
