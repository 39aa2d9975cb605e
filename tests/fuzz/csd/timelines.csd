<?xml version="1.0" encoding="utf-8"?>
<GameFile>
  <PropertyGroup Name="scene" Type="Layer" ID="1" Version="3.10.0.0" />
  <Content ctype="GameProjectContent">
    <Content>
      <Animation Duration="60" Speed="1.0" ActivedAnimationName="walk">
        <Timeline ActionTag="2" Property="Scale">
          <ScaleFrame FrameIndex="0" X="1.0" Y="1.0" />
          <ScaleFrame FrameIndex="20" X="2.0" Y="0.5">
            <EasingData Type="2" />
          </ScaleFrame>
        </Timeline>
        <Timeline ActionTag="2" Property="Position">
          <PointFrame FrameIndex="0" X="10.0" Y="20.0" />
          <PointFrame FrameIndex="10" Tween="false" X="30.0" Y="-40.0">
            <EasingData Type="-1">
              <Points>
                <PointF X="0.1" Y="0.2" />
                <PointF X="0.8" Y="0.9" />
              </Points>
            </EasingData>
          </PointFrame>
        </Timeline>
        <Timeline ActionTag="2" Property="Alpha">
          <IntFrame FrameIndex="0" Value="255" />
          <IntFrame FrameIndex="30" Value="320" />
        </Timeline>
        <Timeline ActionTag="1" Property="VisibleForFrame">
          <BoolFrame FrameIndex="0" Value="False" />
          <BoolFrame FrameIndex="5" />
        </Timeline>
        <Timeline ActionTag="1" Property="FrameEvent">
          <EventFrame FrameIndex="3" Value="step" />
          <EventFrame FrameIndex="7" Value="" />
        </Timeline>
        <Timeline ActionTag="3" Property="CColor">
          <ColorFrame FrameIndex="0">
            <EasingData Type="-1" />
            <Color A="255" R="10" G="20" B="30" />
          </ColorFrame>
        </Timeline>
        <Timeline ActionTag="3" Property="RotationSkew">
          <ScaleFrame FrameIndex="0" X="15.0" Y="-15.0" />
        </Timeline>
        <Timeline ActionTag="3" Property="AnchorPoint">
          <ScaleFrame FrameIndex="0" X="0.25" Y="0.75" />
        </Timeline>
        <Timeline ActionTag="3" Property="ZOrder">
          <IntFrame FrameIndex="0" Value="-3" />
          <IntFrame FrameIndex="9" Tween="false" Value="2">
            <EasingData Type="2" />
          </IntFrame>
        </Timeline>
        <Timeline ActionTag="4" Property="ActionValue">
          <InnerActionFrame FrameIndex="0" InnerActionType="NoLoopAction" CurrentAniamtionName="run" SingleFrameIndex="6" />
        </Timeline>
        <Timeline ActionTag="4" Property="BlendFunc">
          <BlendFuncFrame FrameIndex="0" Src="770" Dst="1" />
          <BlendFuncFrame FrameIndex="4" />
        </Timeline>
        <Timeline ActionTag="4" Property="FileData">
          <TextureFrame FrameIndex="0">
            <EasingData Type="-1" />
            <TextureFile Path="sprites/quadrants.png" Type="Normal" Plist="" />
          </TextureFrame>
          <TextureFrame FrameIndex="1">
            <EasingData Type="-1" />
            <TextureFile Path="sprites/missing.png" Type="Normal" Plist="" />
          </TextureFrame>
          <TextureFrame FrameIndex="2">
            <EasingData Type="-1" />
            <TextureFile Path="f0_quad" Type="PlistSubImage" Plist="sprites/format0.plist" />
          </TextureFrame>
          <TextureFrame FrameIndex="3">
            <EasingData Type="-1" />
            <TextureFile Path="../outside.png" Type="Normal" Plist="" />
          </TextureFrame>
          <TextureFrame FrameIndex="4">
            <EasingData Type="-1" />
            <TextureFile Path="f0_quad" Type="PlistSubImage" Plist="" />
          </TextureFrame>
        </Timeline>
        <Timeline ActionTag="5" Property="Unknown">
          <PointFrame FrameIndex="0" X="1.0" Y="1.0" />
        </Timeline>
        <Timeline ActionTag="6" Property="" />
      </Animation>
      <AnimationList>
        <AnimationInfo Name="walk" StartIndex="0" EndIndex="30" />
        <AnimationInfo Name="walk" StartIndex="5" EndIndex="9" />
        <AnimationInfo Name="run" StartIndex="31" EndIndex="60" />
      </AnimationList>
      <ObjectData Name="node" ctype="GameLayerObjectData">
        <Children>
          <AbstractNodeData Name="sprite" ctype="SpriteObjectData" />
        </Children>
      </ObjectData>
    </Content>
  </Content>
</GameFile>
