<?xml version="1.0" encoding="utf-8"?>
<GameFile>
  <PropertyGroup Name="scene" Type="Layer" ID="1" Version="3.10.0.0" />
  <Content ctype="GameProjectContent">
    <Content>
      <Animation Duration="60" Speed="1.0" ActivedAnimationName="walk">
        <Timeline ActionTag="1" Property="Rotation">
          <RotationFrame FrameIndex="0" Rotation="30" />
        </Timeline>
        <Timeline ActionTag="1" Property="BlendFunc">
          <BlendFuncFrame />
        </Timeline>
        <Timeline ActionTag="1" Property="Position">
          <PointFrame FrameIndex="0" Tween="true" X="1" Y="2" />
          <PointFrame FrameIndex="5" X="3" Y="4" />
        </Timeline>
        <Timeline ActionTag="2" Property="FileData">
          <TextureFrame FrameIndex="0">
            <TextureFile Path="a.png" Type="Normal" Plist="normal.plist" />
            <TextureFile Path="b" Type="PlistSubImage" Plist="one.plist" />
            <TextureFile Path="c" Type="MarkedSubImage" Plist="marked.plist" />
          </TextureFrame>
        </Timeline>
        <Timeline ActionTag="3" Property="ActionValue">
          <InnerActionFrame InnerActionType="SingleFrame" CurrentAnimationName="typo" SingleFrameIndex="4" />
        </Timeline>
      </Animation>
      <AnimationList />
      <ObjectData Name="node" ctype="GameLayerObjectData">
        <Children>
          <AbstractNodeData Name="sprite" ctype="SpriteObjectData" />
        </Children>
      </ObjectData>
    </Content>
  </Content>
</GameFile>
