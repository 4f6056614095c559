# A mission from its start: past the loading screen, Enter answers the objective dialog, so the
# picture at frame 700 is of play.
620 key down return
624 key up return
