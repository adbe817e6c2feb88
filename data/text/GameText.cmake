# Writes the game's text data set into the folder OUT, the game's working folder: the class
# files and the player selection's table of them, the spell files of every class and sex, the
# projectile descriptions, the spell effects, the computer opponents' tuning, the language table,
# the network set-up and the credits. Files are written with LF line ends, names in the exact case the game
# spells them; texts are Latin-1.
# Run as: cmake -DOUT=<folder> -P GameText.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT OUT)
    message(FATAL_ERROR "GameText.cmake: OUT is not set")
endif()

set(classes DRUID BLACKMAGE WHITEMAGE VODOU BARD NECROMANCER MENTALIST ELEMENTALIST)
set(sexes FEMALE MALE)
set(spell_types ATTACK SUMMON HEAL PROTECT CURSE)

# Every class pays and deals the same for a spell type, so that no class wins by its numbers:
# hit_base mana_cost cast_timer. A curse's hit is dealt at every pulse (0.3 s) of its flight and
# once more when it reaches its target; heal and protect hit for nothing (their projectile reaches
# the opponent, or stays on the caster as a shield). A heal gives its caster 100 life: it costs
# about what an attack costs per point of damage, and takes longer to cast.
set(ATTACK_numbers 30 20 1.5)
set(SUMMON_numbers 45 35 2.5)
set(HEAL_numbers 0 70 2.5)
set(PROTECT_numbers 0 15 1.0)
set(CURSE_numbers 2 25 2.0)

# Per class: the element, then the projectile kind of the ATTACK, SUMMON, HEAL, PROTECT and
# CURSE spells; both sexes of a class cast alike.
set(DRUID_spells WIND LEAVES BEAR LOTUS LIERRE RONCE)
set(BLACKMAGE_spells FIRE FIREBALL DEAMON LOTUS BLACKWALL DARK)
set(WHITEMAGE_spells BOLT BALL WIND HEALMENTAF PROTECTMENTAF WAVE)
set(VODOU_spells FIRE FIREBALL DEAMON LOTUS BLACKWALL RONCE)
set(BARD_spells WIND BALL WIND LOTUS LIERRE WAVE)
set(NECROMANCER_spells ICE FIREBALL DEAMON LOTUS BLACKWALL DARK)
set(MENTALIST_spells BOLT TELEMENTAF WIND HEALMENTAF PROTECTMENTAF KATA)
set(ELEMENTALIST_spells FIRE FIREBALL WIND LOTUS LIERRE WAVE)

# Spell effects named by a class's spells, as TYPE:EFFECT (kept with the spells, not applied).
set(DRUID_effects CURSE:RONCE)
set(BLACKMAGE_effects ATTACK:BURN)
set(WHITEMAGE_effects HEAL:BASIC)
set(ELEMENTALIST_effects ATTACK:BURN)

# Per class: ACCURACY SURVIVAL AURA EMPATHY, then the capabilities ATTACK DEFENSE HEALING CURSE
# INVOCATION. Life, mana, intelligence and mana regeneration, which the rules use, are the same for
# every class. The player selection shows the same numbers as the class files.
set(DRUID_traits 10 14 12 10 2 2 3 2 1)
set(BLACKMAGE_traits 12 10 10 8 3 2 1 2 2)
set(WHITEMAGE_traits 10 12 14 12 2 3 3 1 1)
set(VODOU_traits 10 10 12 10 2 2 2 3 1)
set(BARD_traits 12 12 10 14 3 2 2 1 2)
set(NECROMANCER_traits 10 12 10 8 2 2 1 3 2)
set(MENTALIST_traits 14 10 12 10 3 2 2 2 1)
set(ELEMENTALIST_traits 12 10 12 10 3 2 2 1 2)
set(life_and_mana_lines "HP_MAX=300\nMP_MAX=200\n")
set(shared_keys INTELLIGENCE MANA_REGEN)
set(shared_values 50 5)
set(trait_keys ACCURACY SURVIVAL AURA EMPATHY ATTACK DEFENSE HEALING CURSE INVOCATION)
foreach(class IN LISTS classes)
    set(${class}_values ${shared_values} ${${class}_traits})
endforeach()

# Projectile kinds by the way they move: source speed, target speed, time to live.
set(kinds_FLY FIREBALL LEAVES BALL TELEMENTAF)
set(kinds_SUMMON DEAMON BEAR WIND)
set(kinds_HEAL LOTUS HEALMENTAF)
set(kinds_CURSE RONCE DARK KATA WAVE)
set(kinds_SHIELD BLACKWALL LIERRE PROTECTMENTAF)
set(FLY_motion 8 12 3)
set(SUMMON_motion 5 7 4)
set(HEAL_motion 6 6 3)
# Slow enough to pulse many times, fast enough to reach a far opponent before it ends.
set(CURSE_motion 3.5 3.5 3.5)
set(SHIELD_ttl 8)

function(write_text path content)
    file(WRITE "${OUT}/${path}" "${content}")
endfunction()

function(write_class_files)
    set(keys ${shared_keys} ${trait_keys})
    foreach(class IN LISTS classes)
        set(content "${life_and_mana_lines}")
        foreach(key value IN ZIP_LISTS keys ${class}_values)
            string(APPEND content "${key}=${value}\n")
        endforeach()
        foreach(sex IN LISTS sexes)
            write_text("DefaultClasses/QD_AVATAR_CLASS_${class}_SEX_${sex}.txt" "${content}")
        endforeach()
    endforeach()
endfunction()

# One line a class: the six characteristics, then the five capabilities, in the order of the notes.
function(write_player_data)
    set(content "//Notes:\n//NOM_CLASS CHARACTERISTICS CAPABILITIES\n")
    string(APPEND content "//Characteristics: INTELLIGENCE, MANA_REGEN, ACCURACY, SURVIVAL, AURA, EMPATHY\n")
    string(APPEND content "//Capabilities: ATTACK, DEFENSE, HEALING, CURSE, INVOCATION\n")
    foreach(class IN LISTS classes)
        list(JOIN ${class}_values " " values)
        string(APPEND content "${class}=${values}\n")
    endforeach()
    write_text("data_player.txt" "${content}")
endfunction()

function(write_spell_files)
    foreach(class IN LISTS classes)
        list(GET ${class}_spells 0 element)
        list(SUBLIST ${class}_spells 1 -1 kinds)
        foreach(type kind IN ZIP_LISTS spell_types kinds)
            list(GET ${type}_numbers 0 hit)
            list(GET ${type}_numbers 1 mana)
            list(GET ${type}_numbers 2 cast)
            set(content "hit_base=${hit}\nmana_cost=${mana}\nlife_cost=0\ncast_timer=${cast}\n")
            string(APPEND content "spell_type=${type}\nspell_element=${element}\nproj_type=${kind}\n")
            foreach(entry IN LISTS ${class}_effects)
                string(REPLACE ":" ";" entry "${entry}")
                list(GET entry 0 effect_type)
                list(GET entry 1 effect)
                if(effect_type STREQUAL type)
                    string(APPEND content "spell_effect=${effect}\n")
                endif()
            endforeach()
            foreach(sex IN LISTS sexes)
                write_text("DefaultClasses/DefaultSpells/SPELL_CLASS_${class}_SEX_${sex}_ID_${type}.txt" "${content}")
            endforeach()
        endforeach()
    endforeach()
endfunction()

# Both ends follow bone 0 of the bodies, a little above it.
function(write_projectile kind source_speed target_speed ttl target_anchor target_height agent)
    string(TOLOWER "${kind}" name)
    set(identity "0, 1, 0, 0")
    set(content "// ${kind}: the projectile of the spells that name it.\n")
    string(APPEND content "name: ${name}\ntcreation: 0.3\ntsource: 0.2\n")
    string(APPEND content "source: SELF\nsourcebone: 0\nsourceoffset: 0, 1, 0\n")
    string(APPEND content "sourcevelocity: ${source_speed}, 0, 0\nsourcerot: ${identity}\nsourcescale: 1, 1, 1\n")
    string(APPEND content "ttl: ${ttl}\n")
    string(APPEND content "target: ${target_anchor}\ntargetbone: 0\ntargetoffset: 0, ${target_height}, 0\n")
    string(APPEND content "targetvelocity: ${target_speed}, 0, 0\ntargetrot: ${identity}\ntargetscale: 1, 1, 1\n")
    string(APPEND content "mesh: on\nmeshanim: ${name}\n")
    string(APPEND content "meshposition: 0, 0, 0\nmeshrot: ${identity}\nmeshscale: 1, 1, 1\n")
    string(APPEND content "agent_type: ${agent}\n")
    if(agent STREQUAL "EMITTER_POINT")
        string(APPEND content "agent_name: ${name}\n")
    endif()
    string(APPEND content "agentposition: 0, 0, 0\nagentrot: ${identity}\nagentscale: 1, 1, 1\n")
    write_text("DefaultClasses/DefaultSpells/Projectiles/${kind}.txt" "${content}")
endfunction()

function(write_projectile_files)
    foreach(role FLY SUMMON HEAL CURSE)
        list(GET ${role}_motion 0 source_speed)
        list(GET ${role}_motion 1 target_speed)
        list(GET ${role}_motion 2 ttl)
        foreach(kind IN LISTS kinds_${role})
            write_projectile(${kind} ${source_speed} ${target_speed} ${ttl} OPPONENT 1 EMITTER_POINT)
        endforeach()
    endforeach()
    # A shield stays on its caster until a hit takes it or its time runs out: it never moves, so
    # it never passes its end point, which differs from its start only to give its flight a
    # direction.
    foreach(kind IN LISTS kinds_SHIELD)
        write_projectile(${kind} 0 0 ${SHIELD_ttl} SELF 1.1 NONE)
    endforeach()
    # The level's fire emitters: fixed in the world, never launched (so never sent along a
    # direction from a point to itself), with a particle agent and no mesh.
    set(identity "0, 1, 0, 0")
    set(content "// FIRE: the level's fire emitters.\nname: fire\ntcreation: 0\ntsource: 100000\n")
    string(APPEND content "source: WORLD\nsourcebone: -1\nsourceoffset: 0, 0, 0\nsourcevelocity: 0, 0, 0\n")
    string(APPEND content "sourcerot: ${identity}\nsourcescale: 1, 1, 1\nttl: -1\n")
    string(APPEND content "target: WORLD\ntargetbone: -1\ntargetoffset: 0, 0, 0\ntargetvelocity: 0, 0, 0\n")
    string(APPEND content "targetrot: ${identity}\ntargetscale: 1, 1, 1\nmeshanim: fire\n")
    string(APPEND content "agent_type: EMITTER_POINT\nagent_name: fire\n")
    string(APPEND content "agentposition: 0, 0, 0\nagentrot: ${identity}\nagentscale: 1, 1, 1\n")
    write_text("DefaultClasses/DefaultSpells/Projectiles/FIRE.txt" "${content}")
endfunction()

function(write_effect_files)
    set(folder "DefaultClasses/DefaultSpells/SpellEffects")
    write_text("${folder}/SPELLEFFECT_BASIC.txt" "EFFECT LIFE\nhit=5\ncount=1\n--\n")
    write_text("${folder}/SPELLEFFECT_RONCE.txt" "EFFECT LIFE\ncount=5\ninterval=0.5\n--\n")
    write_text("${folder}/SPELLEFFECT_BURN.txt" "EFFECT LIFE\nhit=3\ninterval=1.0\n--\nEFFECT MANA\nhit=2\ncount=3\n--\n")
endfunction()

# Positive weights in every profile, so that a decision always has something to draw. A formula
# needs an operator to be worth anything: a lone number is written n+0.
function(write_ai_conf)
    set(content "// Tuning of the computer opponents.\n")
    string(APPEND content "// action_modifier: <profile>, ATTACK, CURSE, HEAL, PROTECT, IDLE weights\n")
    string(APPEND content "action_modifier: default, 40+0, 10+0, 10+0, 10+0, 5+0\n")
    string(APPEND content "action_modifier: attack, mint*10+60, 20+0, 5+0, 5+0, 1+0\n")
    string(APPEND content "action_modifier: defense, 20+0, 5+0, 30+0, mint*10+30, 5+0\n")
    string(APPEND content "// state_modifier: <profile>, threshold, unused\n")
    string(APPEND content "state_modifier: attack, 0.5, 1.0\nstate_modifier: defense, 0.3, 1.0\n")
    string(APPEND content "state_min: default, 2\nstate_min: attack, 2\nstate_min: defense, 2\n")
    string(APPEND content "min_modifier_value: -1\nmax_modifier_value: 1\nmin_action_time: 3.0\n")
    write_text("ai.conf" "${content}")
endfunction()

# Key, English, French; the menus read the French column.
function(write_languages)
    string(ASCII 233 e_acute)
    string(ASCII 201 E_acute)
    string(ASCII 234 e_circ)
    set(rows
        "AV_DRUID_F|Female Druid|Druidesse"
        "AV_DRUID_M|Male Druid|Druide"
        "AV_BLACKMAGE_F|Female Black Mage|Magicienne noire"
        "AV_BLACKMAGE_M|Male Black Mage|Magicien noir"
        "AV_WHITEMAGE_F|Female White Mage|Magicienne blanche"
        "AV_WHITEMAGE_M|Male White Mage|Magicien blanc"
        "AV_VODOU_F|Female Vodou|Pr${e_circ}tresse vaudou"
        "AV_VODOU_M|Male Vodou|Pr${e_circ}tre vaudou"
        "AV_BARD_F|Female Bard|Barde"
        "AV_BARD_M|Male Bard|Barde"
        "AV_NECROMANCER_F|Female Necromancer|N${e_acute}cromancienne"
        "AV_NECROMANCER_M|Male Necromancer|N${e_acute}cromancien"
        "AV_MENTALIST_F|Female Mentalist|Mentaliste"
        "AV_MENTALIST_M|Male Mentalist|Mentaliste"
        "AV_ELEMENTALIST_F|Female Elementalist|${E_acute}l${e_acute}mentaliste"
        "AV_ELEMENTALIST_M|Male Elementalist|${E_acute}l${e_acute}mentaliste")
    set(content "")
    foreach(row IN LISTS rows)
        string(REPLACE "|" "\",\"" row "${row}")
        string(APPEND content "\"${row}\"\n")
    endforeach()
    write_text("languages.lang" "${content}")
endfunction()

function(write_network_conf)
    set(content "// How this machine takes part in a networked match: lines of \"key: value\".\n")
    string(APPEND content "// mode: server on the machine that hosts the match, client on each machine that joins it.\n")
    string(APPEND content "// port: the port the server listens on; a client gives the same number.\n")
    string(APPEND content "//\n")
    string(APPEND content "// A server listens on its ip. 127.0.0.1 takes players of this machine only. For players\n")
    string(APPEND content "// on the local network, give the server's own address there (for instance\n")
    string(APPEND content "// ip: 192.168.1.10), or leave the ip line out (an empty ip) to listen on every\n")
    string(APPEND content "// address of the machine.\n")
    string(APPEND content "//\n")
    string(APPEND content "// A client names the server by its ip: the server's address on the local network\n")
    string(APPEND content "// (for instance ip: 192.168.1.10) or its host name; without an ip line it looks for the\n")
    string(APPEND content "// server on this machine. For instance:\n")
    string(APPEND content "//   mode: client\n//   ip: 192.168.1.10\n//   port: 6901\n\n")
    string(APPEND content "mode: server\nip: 127.0.0.1\nport: 6901\n")
    write_text("network.conf" "${content}")
endfunction()

# The credits screen drops a file's last three bytes: the three line feeds after the last line.
function(write_credits)
    string(ASCII 233 e_acute)
    string(ASCII 201 E_acute)
    set(lines
        "CR${E_acute}DITS"
        ""
        "Programmation"
        "l'${e_acute}quipe du projet"
        ""
        "Moteur 3D, interface et r${e_acute}seau"
        "${e_acute}crits par l'${e_acute}quipe"
        ""
        "Outils"
        "empaqueteur, polices, images et sons"
        ""
        "Images et d${e_acute}cors"
        "dessin${e_acute}s par nos outils"
        ""
        "Musiques et sons"
        "synth${e_acute}tis${e_acute}s par nos outils"
        ""
        "Polices"
        "Liberation Sans Narrow, DejaVu Sans Condensed"
        ""
        "Merci d'avoir jou${e_acute} !")
    list(JOIN lines "\n" content)
    string(APPEND content "\n\n\n\n")
    write_text("credits.txt" "${content}")
endfunction()

write_class_files()
write_player_data()
write_spell_files()
write_projectile_files()
write_effect_files()
write_ai_conf()
write_languages()
write_network_conf()
write_credits()
