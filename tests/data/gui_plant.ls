# a small bracketed plant for the GUI tests
3       # depth
22.5    # angle
1       # thickness
F
F=FF-[-F+F+F]+[+F-F-F]
@
