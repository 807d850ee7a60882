# The server needs none of the game: only its own library (the game library stays linked by
# the apps/ rule, unused).
target_link_libraries(skirmora-server PRIVATE skirmora_server)
