# A bracketed plant. Every branch is a phrase that turns away from the stem and comes
# back: the x coordinate drives the pitch, so branches to the left fall and branches to
# the right rise. The ' inside a branch shortens its steps, and the default map takes
# the duration from the draw length: twigs play faster than the stem.
4           # recursion depth
22.5        # basic angle
10          # thickness
F           # axiom
F = F [ + ' F ] F [ - ' F ] F
@
