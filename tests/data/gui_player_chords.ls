# four voices in step: chords of four 48-tick notes, 64 of them
5       # depth
90      # angle
1       # thickness
{(2)-F}{(3)+F}{(4)-F-F}+F
F=FF
@
