# A tree in three dimensions: every branch pitches down (&) and the next one is rolled
# round the stem (>), so the branches spiral out in all directions. The map file
# tree3d.ini takes the pitch from the height z, the duration from the forward y
# (branches that point up play long notes) and the volume from the up vector.
5
22.5
10
FA
A = [ & ' F ! A ] > > > > > [ & ' F ! A ] > > > > > > > [ & ' F ! A ]
@
