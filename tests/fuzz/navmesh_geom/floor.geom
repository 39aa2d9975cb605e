# one two-way link over the gap
v 1 2 3

c 8.0 0.0 5.0  12.0 0.0 5.0 0.5 1 0 1
